/*
 * Screens names that come from outside the program before they reach a path or a file name. The
 * plain-name test runs before anything is appended, so a refused name throws without a path being
 * built, while the extension check stands alone.
 */
#include "framework/files/path_component.hpp"

#include <string>

#include "platform/core/errors.hpp"

namespace tv::framework {

bool IsPlainPathComponent(std::string_view component) noexcept {
  if (component.empty() || component == "." || component == "..") return false;
  // The explicit length 3 keeps the NUL in the searched set; a view made from the bare literal
  // would end before it.
  return component.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

SystemPath AppendPathComponent(const SystemPath& path, std::string_view component) {
  if (!IsPlainPathComponent(component)) {
    std::string shown;
    for (char c : component) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    throw ArgumentException("Not a single path component: '" + shown + "'", "component");
  }
  return path.AppendRelativePath(component);
}

bool IsSafeExtension(std::string_view extension) noexcept {
  if (extension.empty() || extension.size() > 8) return false;
  for (char c : extension) {
    // Fixed ASCII ranges do not depend on the C locale, and a dot fails them, so "tar.gz" is
    // refused.
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

}  // namespace tv::framework
