// Mail addresses and mail links. A message is composed by opening the link
//   "mailto:" + address + "?subject=" + EscapeText(subject) + "&body=" + EscapeText(body)
// through the device's URL opening, which only hands the link to the platform
// (nothing here runs a shell).
#pragma once

#include <string>
#include <string_view>

namespace tv::framework {

class EmailHelper {
 public:
  EmailHelper() = delete;

  // An empty address is invalid and left alone. Otherwise leading, then
  // trailing blanks (spaces only) are removed and the trimmed text is written
  // back; it is valid when it contains "@", neither starts nor ends with "@",
  // and does not end with ".".
  static bool ValidateAddress(std::string& address);

  // URL-escaped (UTF-8 percent escapes), spaces as "%20".
  static std::string EscapeText(std::string_view text);

  // False, and nothing opened, for an invalid address, and for one holding
  // "?", "&", "#", "%" or a control character: the address goes into the link
  // as given, so such characters would add fields or a fragment to it.
  static bool SendEmail(std::string_view address, std::string_view subject, std::string_view body);

  // The link itself, for an address already validated.
  static std::string ComposeLink(std::string_view address, std::string_view subject, std::string_view body);
};

}  // namespace tv::framework
