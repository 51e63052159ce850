// Appending one path component that came from outside the program (an
// address's extension, a category, an id, a bundle name from a downloaded
// manifest): unlike the paths' own Append, which takes relative paths with
// "..", this refuses anything that is not a single plain name, so outside text
// can never reach another folder.
#pragma once

#include <string_view>

#include "framework/io/paths/system_path.hpp"

namespace tv::framework {

// Whether the text is one plain name: not empty, not "." or "..", without a
// separator ('/' or '\') or NUL.
bool IsPlainPathComponent(std::string_view component) noexcept;
// The path with the name appended; ArgumentException "Not a single path
// component: '<component>'" for anything else (NUL shown as "\0").
SystemPath AppendPathComponent(const SystemPath& path, std::string_view component);
// An extension kept in a file name: 1 to 8 ASCII letters or digits (no dot).
bool IsSafeExtension(std::string_view extension) noexcept;

}  // namespace tv::framework
