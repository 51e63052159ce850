/*
 * Brings path text into a normal form when a path is made, then answers questions by cutting that
 * text at the separator. The work is on text alone, except that relative text given for an
 * absolute path is resolved against the current folder. Equality, hashing, ordering and the
 * sub-path test use lower-cased text, so paths that differ only in case count as equal and share a
 * hash.
 */
#include "framework/io/paths/base_path.hpp"

#include <algorithm>
#include <filesystem>
#include <typeinfo>

#include "framework/reflection/reflected_value.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/random.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

namespace {

// The characters the platform forbids in paths (on its file systems, only NUL).
bool HasInvalidPathCharacters(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Empty parts are kept and the result has at least one part: "a//b" gives "a", "" and "b", and
// empty text gives one empty part.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The result follows the current culture, so hashes and comparisons of paths do too.
std::string Lower(std::string_view text) { return platform::ToLower(text, platform::Culture::Current()); }

}  // namespace

std::string BasePath::TypeName() const { return SimpleTypeName(typeid(*this)); }

std::string BasePath::LowerText() const { return Lower(pathString_); }

std::string BasePath::ValidateAndFixupPathString(std::string_view pathString) const {
  if (HasInvalidPathCharacters(pathString)) {
    throw ArgumentException("Path '" + std::string(pathString) + "' has invalid path-characters.");
  }
  std::string text(pathString);
  switch (directorySeparator_) {
    case WindowsDirectorySeparator: std::replace(text.begin(), text.end(), '/', '\\'); break;
    case LinuxDirectorySeparator: std::replace(text.begin(), text.end(), '\\', '/'); break;
    // A path built without a separator still holds NUL here and is refused.
    default:
      throw ArgumentException("Invalid directory separator '" + std::string(1, directorySeparator_) +
                              "' specified for path-type " + TypeName());
  }
  return text;
}

std::string BasePath::ValidateAbsolutePathString(std::string_view pathString) const {
  // This test has to come first, because GetFullPathString reads the last character of its
  // argument.
  if (pathString.empty()) throw ArgumentException("Cannot specify empty strings when using path-type " + TypeName());
  // The qualified name avoids virtual dispatch. The absolute paths' override calls this method, so
  // a virtual call would recurse without end.
  return GetFullPathString(BasePath::ValidateAndFixupPathString(pathString));
}

// For "/a/./b//../c/" the kept parts are "a" and "c", and the result is "/a/c/": a trailing
// separator in the input survives.
std::string BasePath::GetFullPathString(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != LinuxDirectorySeparator) {
    full = std::filesystem::current_path().string();
    full += LinuxDirectorySeparator;
  }
  full += path;
  // These views point into full, which must stay unchanged until out is built.
  std::vector<std::string_view> kept;
  std::string_view rest = full;
  while (!rest.empty()) {
    const std::size_t at = rest.find(LinuxDirectorySeparator);
    const std::string_view part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to remove, so "/../a" becomes "/a".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (std::string_view part : kept) {
    out += LinuxDirectorySeparator;
    out += part;
  }
  if (out.empty() || path.back() == LinuxDirectorySeparator) out += LinuxDirectorySeparator;
  return out;
}

std::vector<std::string> BasePath::Split() const {
  std::string_view text = pathString_;
  // With the leading separator dropped, "/a/b" and "a/b" split alike.
  if (!text.empty() && text.front() == directorySeparator_) text.remove_prefix(1);
  return SplitAt(text, directorySeparator_);
}

std::string BasePath::GetFilename() const {
  const std::size_t at = pathString_.rfind(directorySeparator_);
  // Text that ends in a separator has an empty file name.
  return at == std::string::npos ? pathString_ : pathString_.substr(at + 1);
}

std::string BasePath::GetFilenameMinusExtension() const {
  const std::string name = GetFilename();
  // The last dot counts even at the front: "a.tar.gz" gives "a.tar", and ".profile" gives "".
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string BasePath::GetExtension() const {
  const std::string name = GetFilename();
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool BasePath::Hidden() const {
  const std::string name = GetFilename();
  if (name.empty()) throw InvalidOperationException("File name is empty");
  return name.front() == '.';
}

bool BasePath::IsSubPath(const BasePath& parentPath) const {
  const std::vector<std::string> mine = Split();
  const std::vector<std::string> parent = parentPath.Split();
  // This also keeps mine[i] in range below. Whole components are compared, so "/data" is not a
  // parent of "/database/x".
  if (parent.size() >= mine.size()) return false;
  for (std::size_t i = 0; i < parent.size(); ++i) {
    if (Lower(parent[i]) != Lower(mine[i])) return false;
  }
  return true;
}

RelativePath BasePath::GetRelativePath(const BasePath& subPath) const {
  if (!subPath.IsSubPath(*this)) {
    throw InvalidOperationException("SubPath: " + subPath.pathString_ + ": is not a sub-path of: " + pathString_);
  }
  const std::vector<std::string> parts = subPath.Split();
  // From "/a/b" to "/a/b/c/d" two parts are skipped, leaving "c/d". The sub-path test guarantees
  // at least one remaining part, which joining them requires.
  const std::size_t skip = Split().size();
  return RelativePath(std::span<const std::string>(parts).subspan(skip));
}

std::string BasePath::CombinePathStrings(std::string_view pathToAppend) const {
  if (pathString_.empty() || pathString_ == ".") return std::string(pathToAppend);
  if (pathToAppend.empty() || pathToAppend == ".") return pathString_;
  std::string out = pathString_;
  // The separator is added even after one that is already there. Root "/" with "a" gives "//a",
  // which an absolute path collapses to "/a" when it is validated; a relative path keeps the
  // doubling.
  out += directorySeparator_;
  out += pathToAppend;
  return out;
}

std::string BasePath::GetDirectoryString() const {
  const std::size_t at = pathString_.rfind(directorySeparator_);
  return at == std::string::npos ? std::string() : pathString_.substr(0, at);
}

std::string BasePath::GetTemporaryPathString() const {
  return pathString_ + "." + std::to_string(platform::Random::NewlySeededNext());
}

std::string BasePath::CombineDirectories(char separator, std::span<const std::string> directories) {
  return CombineDirectories(separator, directories, directories.size());
}

std::string BasePath::CombineDirectories(char separator, std::span<const std::string> directories, std::size_t length) {
  // An empty list throws here, which makes reading directories[0] valid.
  if (length == 0 || length > directories.size()) {
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  std::string out = directories[0];
  for (std::size_t i = 1; i < length; ++i) {
    out += separator;
    out += directories[i];
  }
  return out;
}

void BasePath::CheckSameType(const BasePath& other, bool forEquality) const {
  if (typeid(*this) == typeid(other)) return;
  if (forEquality) {
    throw ArgumentException("Cannot test whether paths are equal because they're of different types.");
  }
  throw ArgumentException("Cannot compare path of type: " + TypeName() + ": with path of type: " + other.TypeName());
}

bool BasePath::Equals(const BasePath* other) const {
  if (other == nullptr) return false;
  // Paths of different types throw rather than compare unequal, so they cannot be mixed as keys in
  // one container.
  CheckSameType(*other, true);
  return LowerText() == other->LowerText();
}

// Has to hash the same text that Equals compares, or equal paths could land in different buckets.
std::size_t BasePath::GetHashCode() const { return std::hash<std::string>{}(LowerText()); }

int BasePath::CompareTo(const BasePath& other) const {
  CheckSameType(other, false);
  return platform::Culture::Current().Compare(LowerText(), other.LowerText());
}

std::string BasePath::ToString() const { return "[" + TypeName() + ": " + pathString_ + "]"; }

// --- relative paths -------------------------------------------------------------------------

RelativePath::RelativePath(std::string_view pathString) { SetPathString(pathString); }

RelativePath::RelativePath(std::span<const std::string> directories) {
  // The virtual validation may run in this constructor because the class is final. It also cuts a
  // name that holds a backslash: "a\b" and "c" become "a/b/c".
  SetPathString(CombineDirectories(platformDirectorySeparator, directories));
}

}  // namespace tv::framework
