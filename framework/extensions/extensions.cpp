/*
 * The helpers here keep no state and work only on what they are given: URI queries, durations,
 * text and scene components. In UriBuilderExtensions the shorter append joins ready text to the
 * query, and the longer one escapes both sides and passes the joined piece to it. GetQuery reads
 * such a piece back raw, so a caller that wrote an escaped value has to unescape it.
 */
#include "framework/extensions/extensions.hpp"

#include "platform/core/errors.hpp"

namespace tv::framework {

void UriBuilderExtensions::AppendQuery(platform::UriBuilder& builder, std::string_view query) {
  const std::string& current = builder.Query();
  // The stored query carries its leading '?', so a size of 0 or 1 means there is nothing to join
  // to. Otherwise the '?' is cut off first: "?a=1" with "b=2" is set as "a=1&b=2".
  if (current.size() > 1) {
    builder.SetQuery(current.substr(1) + "&" + std::string(query));
  } else {
    builder.SetQuery(query);
  }
}

void UriBuilderExtensions::AppendQuery(platform::UriBuilder& builder, std::string_view prefix, std::string_view value) {
  AppendQuery(builder, platform::Uri::EscapeDataString(prefix) + "=" + platform::Uri::EscapeDataString(value));
}

// The name is compared as it stands, case included. With "?ab=1&a=2" and the prefix "a", the '='
// in the wanted text makes "ab=1" fail and "2" is returned.
bool UriExtensions::GetQuery(const platform::Uri& uri, std::string_view prefix, std::string& value) {
  value.clear();
  const std::string& query = uri.Query();
  if (query.empty() || query.front() != '?') return false;
  const std::string wanted = std::string(prefix) + "=";
  std::string_view rest = std::string_view(query).substr(1);
  while (true) {
    const std::size_t amp = rest.find('&');
    // Without another '&', amp is npos and the piece is the whole remainder, so the last piece is
    // still tested before the loop gives up.
    const std::string_view piece = rest.substr(0, amp);
    if (!piece.empty() && piece.substr(0, wanted.size()) == wanted) {
      value = std::string(piece.substr(wanted.size()));
      return true;
    }
    if (amp == std::string_view::npos) return false;
    rest = rest.substr(amp + 1);
  }
}

float TimeSpanExtensions::CalculateParametric(Duration duration, Duration maxDuration) {
  const auto seconds = static_cast<float>(duration.count());
  const auto maxSeconds = static_cast<float>(maxDuration.count());
  // Tested after the conversion, so a maximum too small for a 32-bit float counts as zero as well.
  // The ratio is not clamped: 3 seconds of 2 gives 1.5.
  if (maxSeconds == 0.f) throw DivideByZeroException("maxDurationInSeconds is zero");
  return seconds / maxSeconds;
}

// Only ASCII letters are changed or split on, and each later capital gets its own space: "userID"
// becomes "User I D".
std::string StringExtensions::ConvertCamelCaseToHumanReadable(const std::string& text) {
  if (text.empty()) return text;
  std::string out;
  out.reserve(text.size() * 2);
  const char first = text.front();
  out.push_back(first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first);
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') out.push_back(' ');
    out.push_back(text[i]);
  }
  return out;
}

std::string StringExtensions::Replace(const std::string& text, const std::function<bool(char)>& predicate,
                                      char newChar) {
  return Replace(text, std::function<char(char)>([&](char c) { return predicate(c) ? newChar : c; }));
}

std::string StringExtensions::Replace(const std::string& text, const std::function<char(char)>& replacement) {
  if (text.empty()) return text;
  std::string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(replacement(c));
  return out;
}

bool ComponentExtensions::HasComponent(const platform::Component& component, const platform::TypeInfo& type) {
  return component.sceneObject().GetComponent(type) != nullptr;
}

platform::Component* ComponentExtensions::GetComponentInParent(const platform::Component& component,
                                                               const platform::TypeInfo& type, bool includeSelf) {
  const platform::SceneObject* object = &component.sceneObject();
  if (!includeSelf) object = object->parent();
  // The nearest object wins. A root object searched without includeSelf starts at null and yields
  // null at once.
  for (; object; object = object->parent()) {
    if (platform::Component* found = object->GetComponent(type)) return found;
  }
  return nullptr;
}

}  // namespace tv::framework
