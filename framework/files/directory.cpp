/*
 * Folder operations built on POSIX calls and std::filesystem. Failures that carry an errno value
 * go through file_detail::ThrowErrno with its directory flag set, so a missing path is reported as
 * a missing folder and not as a missing file. The four listing methods share List, which checks
 * the root, collects matching entries and sorts them. DirectoryInfo stores just a path and asks
 * the disk again on each call.
 */
#include "framework/files/directory.hpp"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "framework/files/file.hpp"
#include "framework/files/file_errors.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(Directory, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(DirectoryInfo, void, "Tarvolin")
TV_TYPE_END

namespace {

namespace fs = std::filesystem;

// stat follows links, so a link to a folder passes. A plain file is reported as ENOTDIR, which
// becomes the same not-found exception as a missing folder.
void RequireDirectory(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) file_detail::ThrowErrno(errno, path, true);
  if (!S_ISDIR(info.st_mode)) file_detail::ThrowErrno(ENOTDIR, path, true);
}

// With no flags, '*' also matches a leading dot, so hidden entries are listed too. Matching is
// case-sensitive, and fnmatch also understands bracket sets such as "[ab]*".
bool Matches(std::string_view pattern, const std::string& name) {
  return ::fnmatch(std::string(pattern).c_str(), name.c_str(), 0) == 0;
}

// Entries of one kind (folders or not), matching the pattern, sorted by path.
std::vector<SystemPath> List(const SystemPath& path, std::string_view pattern, bool recursive, bool folders) {
  const std::string& root = path.pathString();
  RequireDirectory(root);
  std::vector<std::string> found;
  // Both loops report into this one code and stop on failure. It is checked after them, so a
  // listing that broke off is thrown away, not returned short.
  std::error_code error;
  auto consider = [&](const fs::directory_entry& entry) {
    // Deliberately separate from the outer code: an entry whose kind cannot be read must not end
    // the listing. A link with a missing target counts as not a folder and so appears among the
    // files.
    std::error_code kindError;
    // Symbolic links count as what they point at, and are not followed into.
    const bool isFolder = entry.is_directory(kindError);
    if (isFolder != folders) return;
    // The last path component alone is tested, so "a*" finds "sub/a.txt" in a recursive search.
    const std::string name = entry.path().filename().string();
    if (Matches(pattern, name)) found.push_back(entry.path().string());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      consider(*it);
    }
  } else {
    for (fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      consider(*it);
    }
  }
  if (error) file_detail::ThrowErrno(error.value(), root, true);
  // The file system returns entries in no fixed order. The comparison is by bytes, so "B" comes
  // before "a".
  std::sort(found.begin(), found.end());
  std::vector<SystemPath> paths;
  paths.reserve(found.size());
  for (const std::string& text : found) paths.emplace_back(text);
  return paths;
}

bool Recursive(Directory::SearchOption searchOption) {
  switch (searchOption) {
    case Directory::SearchOption::AllDirectories: return true;
    case Directory::SearchOption::TopDirectoryOnly: return false;
  }
  // Reached only by a value cast from a number outside the two enumerators.
  throw InvalidOperationException("Unexpected search option");
}

}  // namespace

bool Directory::Exists(const SystemPath& path) {
  struct stat info {};
  // Any failure of stat reads as false, including a parent folder that may not be searched.
  return ::stat(path.pathString().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void Directory::EnsureExists(const SystemPath& path) {
  if (!Exists(path)) CreateDirectory(path);
}

void Directory::CreateDirectory(const SystemPath& path) {
  std::error_code error;
  fs::create_directories(path.pathString(), error);
  if (!error) return;
  // An existing folder is no error for create_directories, so these codes mean that something
  // other than a folder stands on the path.
  if (error.value() == EEXIST || error.value() == ENOTDIR) {
    throw IOException("The file '" + path.pathString() + "' already exists.");
  }
  file_detail::ThrowErrno(error.value(), path.pathString(), true);
}

void Directory::Delete(const SystemPath& path) { Delete(path, false); }

void Directory::Delete(const SystemPath& path, bool recursive) {
  const std::string& text = path.pathString();
  // Needed before remove_all, which treats a missing path as success and would also delete a plain
  // file.
  RequireDirectory(text);
  if (recursive) {
    std::error_code error;
    // Links are removed without being followed. A failure part way leaves the entries already
    // deleted gone.
    fs::remove_all(text, error);
    if (error) file_detail::ThrowErrno(error.value(), text, true);
    return;
  }
  if (::rmdir(text.c_str()) == 0) return;
  // POSIX lets rmdir report a folder that still has entries with either code.
  if (errno == ENOTEMPTY || errno == EEXIST) throw IOException("Directory not empty : '" + text + "'");
  file_detail::ThrowErrno(errno, text, true);
}

std::vector<SystemPath> Directory::GetDirectories(const SystemPath& path) { return List(path, "*", false, true); }

std::vector<SystemPath> Directory::GetFiles(const SystemPath& path) { return List(path, "*", false, false); }

std::vector<SystemPath> Directory::GetDirectories(const SystemPath& path, std::string_view searchPattern,
                                                  SearchOption searchOption) {
  return List(path, searchPattern, Recursive(searchOption), true);
}

std::vector<SystemPath> Directory::GetFiles(const SystemPath& path, std::string_view searchPattern,
                                            SearchOption searchOption) {
  return List(path, searchPattern, Recursive(searchOption), false);
}

bool DirectoryInfo::Exists() const { return Directory::Exists(path_); }

FileAttributes DirectoryInfo::Attributes() const {
  // Checked first because ReadAttributes accepts plain files and would report a missing path as a
  // missing file.
  RequireDirectory(path_.pathString());
  return file_detail::ReadAttributes(path_.pathString());
}

void DirectoryInfo::SetAttributes(FileAttributes attributes) {
  // The same check keeps a plain file's permissions from being changed through a folder object.
  RequireDirectory(path_.pathString());
  file_detail::WriteAttributes(path_.pathString(), attributes);
}

}  // namespace tv::framework
