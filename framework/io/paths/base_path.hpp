// Typed paths: a path is a small immutable value whose type says what kind of location it
// is and which separator it uses; its text is validated and normalised when it is made.
//
//   BasePath
//     BaseAbsolutePath<TPath>   the platform's separator; SystemPath (system_path.hpp)
//     BaseRelativePath<TPath>   always '/'; RelativePath, ProjectRelativePath, ResourcesPath
//
// The operations that make another path (Append, AppendRelativePath, CreateTemporary,
// GetDirectory) return a path of the same type, made through CreatePathFromString and so
// validated again. Any thread may use paths.
//
// In JSON a path is its one marked member, the text: {"pathString": "..."}; the text read
// back is validated as a constructor validates it.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class RelativePath;

class BasePath {
  TV_REFLECTABLE(BasePath);

 public:
  static constexpr char LinuxDirectorySeparator = '/';
  static constexpr char WindowsDirectorySeparator = '\\';

  virtual ~BasePath() = default;
  BasePath(const BasePath&) = default;
  BasePath& operator=(const BasePath&) = default;

  char DirectorySeparator() const { return directorySeparator_; }
  const std::string& pathString() const { return pathString_; }

  // The components: one leading separator is dropped, then the text is cut at every
  // separator (doubled separators leave empty components).
  std::vector<std::string> Split() const;
  // The text after the last separator (the whole text when there is none).
  std::string GetFilename() const;
  // The file name up to its last "." (the whole file name when it has none).
  std::string GetFilenameMinusExtension() const;
  // The file name's text after its last ".", without the dot; "" when it has none.
  std::string GetExtension() const;
  // Whether the file name begins with "."; InvalidOperationException "File name is empty".
  bool Hidden() const;
  // Whether `parentPath` has fewer components, each equal (ignoring case) to this path's
  // component at the same place. A path is not a sub-path of itself.
  bool IsSubPath(const BasePath& parentPath) const;
  // The components of `subPath` after this path's; InvalidOperationException when `subPath`
  // is not a sub-path of this path.
  RelativePath GetRelativePath(const BasePath& subPath) const;

  // Paths of different run-time types cannot be compared: ArgumentException. Texts compare
  // in lower case.
  virtual bool Equals(const BasePath* other) const;
  virtual std::size_t GetHashCode() const;
  // "[" + the path type's name + ": " + the text + "]".
  virtual std::string ToString() const;
  virtual int CompareTo(const BasePath& other) const;

  bool operator==(const BasePath& other) const { return Equals(&other); }
  bool operator<(const BasePath& other) const { return CompareTo(other) < 0; }

  struct Manipulator {
    static const std::string& GetAsString(const BasePath& path) { return path.pathString_; }
  };

 protected:
  BasePath() = default;
  explicit BasePath(char directorySeparator) : directorySeparator_(directorySeparator) {}

  // Stores the validated text. Called by the constructor of the concrete type, where the
  // validation (and the type name in its messages) is that type's own.
  void SetPathString(std::string_view pathString) { pathString_ = ValidateAndFixupPathString(pathString); }
  // Refuses characters the platform forbids and turns every separator into this path's.
  virtual std::string ValidateAndFixupPathString(std::string_view pathString) const;
  // The absolute paths' validation: not empty, then the above, then the platform's full path.
  std::string ValidateAbsolutePathString(std::string_view pathString) const;

  // This text and the other joined by the separator; an empty or "." side gives the other.
  std::string CombinePathStrings(std::string_view pathToAppend) const;
  // The text before the last separator ("" when there is none).
  std::string GetDirectoryString() const;
  // The text + "." + a random non-negative 31-bit number.
  std::string GetTemporaryPathString() const;
  static std::string CombineDirectories(char separator, std::span<const std::string> directories);
  static std::string CombineDirectories(char separator, std::span<const std::string> directories, std::size_t length);
  // The platform's full path: resolved against the current folder, "." and ".." removed,
  // doubled separators collapsed.
  static std::string GetFullPathString(std::string_view path);
  // The simple name of this path's run-time type.
  std::string TypeName() const;

 private:
  // Reading from JSON sets the text as written; OnDeserialised then validates it.
  void SetPathStringFromJson(std::string text) { pathString_ = std::move(text); }
  void OnDeserialised() { pathString_ = ValidateAndFixupPathString(pathString_); }
  std::string LowerText() const;
  void CheckSameType(const BasePath& other, bool forEquality) const;

  char directorySeparator_ = '\0';
  std::string pathString_;
};

template <class TPath>
class BaseRelativePath : public BasePath {
 public:
  TPath Append(const RelativePath& relativePath) const;
  TPath AppendRelativePath(std::string_view pathString) const;
  TPath CreateTemporary() const { return CreatePathFromString(GetTemporaryPathString()); }
  TPath GetDirectory() const { return CreatePathFromString(GetDirectoryString()); }

 protected:
  BaseRelativePath() : BasePath(LinuxDirectorySeparator) {}
  explicit BaseRelativePath(char directorySeparator) : BasePath(directorySeparator) {}
  virtual TPath CreatePathFromString(std::string_view pathString) const = 0;
};

// A plain relative path, such as the place of a manager's assets under "ManagerAssets".
class RelativePath final : public BaseRelativePath<RelativePath> {
  TV_REFLECTABLE(RelativePath);

 public:
  static constexpr char platformDirectorySeparator = '/';

  explicit RelativePath(std::string_view pathString);
  // The names joined with "/" (at least one).
  explicit RelativePath(std::span<const std::string> directories);
  RelativePath(std::initializer_list<std::string> directories)
      : RelativePath(std::span<const std::string>(directories.begin(), directories.size())) {}

 protected:
  RelativePath CreatePathFromString(std::string_view pathString) const override { return RelativePath(pathString); }

 private:
  RelativePath() = default;
};

template <class TPath>
TPath BaseRelativePath<TPath>::Append(const RelativePath& relativePath) const {
  return CreatePathFromString(CombinePathStrings(relativePath.pathString()));
}

template <class TPath>
TPath BaseRelativePath<TPath>::AppendRelativePath(std::string_view pathString) const {
  return Append(RelativePath(pathString));
}

template <class TPath>
class BaseAbsolutePath : public BasePath {
 public:
  TPath Append(const RelativePath& relativePath) const {
    return CreatePathFromString(CombinePathStrings(relativePath.pathString()));
  }
  TPath AppendRelativePath(std::string_view pathString) const { return Append(RelativePath(pathString)); }
  TPath CreateTemporary() const { return CreatePathFromString(GetTemporaryPathString()); }
  // A path without separator has no directory: its empty text is refused.
  TPath GetDirectory() const { return CreatePathFromString(GetDirectoryString()); }

 protected:
  // The platform's separator (the program runs where it is '/').
  BaseAbsolutePath() : BasePath(LinuxDirectorySeparator) {}
  virtual TPath CreatePathFromString(std::string_view pathString) const = 0;
  std::string ValidateAndFixupPathString(std::string_view pathString) const override {
    return ValidateAbsolutePathString(pathString);
  }
};

// The operations that make another path of the type TPath.
template <class P, class TPath>
concept IPathManipulation = requires(const P& path, const RelativePath& relativePath, std::string_view text) {
  { path.Append(relativePath) } -> std::same_as<TPath>;
  { path.AppendRelativePath(text) } -> std::same_as<TPath>;
  { path.CreateTemporary() } -> std::same_as<TPath>;
  { path.GetDirectory() } -> std::same_as<TPath>;
};

struct BasePathHash {
  std::size_t operator()(const BasePath& path) const { return path.GetHashCode(); }
};

}  // namespace tv::framework

template <>
struct std::hash<tv::framework::RelativePath> : tv::framework::BasePathHash {};
