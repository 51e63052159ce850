/*
 * Trims and checks a mail address, builds a mail link around it and hands the link to the device
 * to open. Subject and body are escaped on the way into the link but the address is not, which is
 * why SendEmail tests it for link characters between validating and composing.
 */
#include "framework/device/email_helper.hpp"

#include "framework/device/url_text.hpp"
#include "platform/core/text/utf16.hpp"
#include "platform/engine/engine.hpp"

namespace tv::framework {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters that would end the address part of a mail link or change its meaning.
bool AltersLink(std::string_view address) {
  // Goes by code point, not by byte: the control characters from 0x80 to 0x9F take two bytes in
  // UTF-8, and bytes of those values also occur inside ordinary letters.
  while (!address.empty()) {
    const platform::Utf8Step step = platform::DecodeUtf8(address);
    const char32_t c = step.codePoint;
    if (c == '?' || c == '&' || c == '#' || c == '%' || IsControl(c)) return true;
    address.remove_prefix(step.length);
  }
  return false;
}

}  // namespace

bool EmailHelper::ValidateAddress(std::string& address) {
  if (address.empty()) return false;
  const std::size_t first = address.find_first_not_of(' ');
  // Blanks only: the caller's string is emptied even though the result is false.
  if (first == std::string::npos) {
    address.clear();
    return false;
  }
  const std::size_t last = address.find_last_not_of(' ');
  address = address.substr(first, last - first + 1);
  return address.find('@') != std::string::npos && address.front() != '@' && address.back() != '@' &&
         address.back() != '.';
}

std::string EmailHelper::EscapeText(std::string_view text) { return EscapeUrlText(text); }

std::string EmailHelper::ComposeLink(std::string_view address, std::string_view subject, std::string_view body) {
  std::string link = "mailto:";
  link += address;
  link += "?subject=";
  link += EscapeText(subject);
  link += "&body=";
  link += EscapeText(body);
  return link;
}

bool EmailHelper::SendEmail(std::string_view address, std::string_view subject, std::string_view body) {
  std::string trimmed(address);
  // Validation must come first, because it trims the copy that is then tested and put into the
  // link.
  if (!ValidateAddress(trimmed) || AltersLink(trimmed)) return false;
  platform::Engine::Current().Device().Application().OpenUrl(ComposeLink(trimmed, subject, body));
  return true;
}

}  // namespace tv::framework
