/*
 * Reads, writes, copies, moves and describes files through POSIX calls, standard streams and
 * std::filesystem. Whole-file methods go through ReadWhole and WriteWhole, and stream methods
 * through OpenStream. Failed calls end in file_detail::ThrowErrno, which picks the exception type
 * from the errno value. Text is decoded by its byte order mark when read, but written exactly as
 * given, with no mark added. No state is shared between calls, so another process can change a
 * file between two steps of a method.
 */
#include "framework/files/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "framework/files/file_errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

TV_TYPE(File, void, "Tarvolin")
TV_TYPE_END

namespace {

// The attributes as the system reports them: the class library's full set,
// two members of which the file layer's enumeration does not have.
enum class SystemFileAttributes : std::int32_t {
  ReadOnly = 1,
  Hidden = 2,
  System = 4,
  Directory = 16,
  Archive = 32,
  Device = 64,
  Normal = 128,
  Temporary = 256,
  SparseFile = 512,
  ReparsePoint = 1024,
  Compressed = 2048,
  Offline = 4096,
  NotContentIndexed = 8192,
  Encrypted = 16384,
  IntegrityStream = 32768,
  NoScrubData = 131072,
};
TV_FLAGS_ENUM(SystemFileAttributes, ReadOnly, Hidden, System, Directory, Archive, Device, Normal, Temporary,
              SparseFile, ReparsePoint, Compressed, Offline, NotContentIndexed, Encrypted, IntegrityStream, NoScrubData)

// A value of one enumeration in the other, member name by member name.
template <class To, class From>
To ConvertByName(From value) {
  // Bits are not copied across directly, because the two enumerations need not give a name the
  // same value. Each set member is looked up by its name in the target.
  const platform::EnumInfo& from = platform::EnumInfoOf<From>();
  const platform::EnumInfo& to = platform::EnumInfoOf<To>();
  std::uint64_t result = 0;
  const std::uint64_t raw = platform::EnumToRaw(value);
  for (std::size_t i = 0; i < from.DeclaredNames().size(); ++i) {
    if ((raw & from.DeclaredValues()[i]) == 0) continue;
    std::uint64_t member = 0;
    // A name the target does not have is dropped silently.
    if (to.TryParse(from.DeclaredNames()[i], false, member)) result |= member;
  }
  return static_cast<To>(static_cast<std::int32_t>(result));
}

// Lets ThrowErrno tell a missing file from a missing folder. A bare name such as "a.txt" has an
// empty parent, which stands for the current folder and counts as existing.
bool ParentExists(const std::string& path) {
  std::error_code error;
  const auto parent = std::filesystem::path(path).parent_path();
  return parent.empty() || std::filesystem::is_directory(parent, error);
}

std::string ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) file_detail::ThrowErrno(errno, path);
  struct stat info {};
  // Opening a folder for reading succeeds on Linux, so it has to be turned away here, before the
  // first read.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    file_detail::ThrowErrno(EISDIR, path);
  }
  std::string content;
  char buffer[64 * 1024];
  // Reads until the end instead of relying on the reported size, which may be 0 for files the
  // kernel generates and may change while reading.
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may overwrite errno.
      const int error = errno;
      ::close(fd);
      file_detail::ThrowErrno(error, path);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

// The caller's flags decide what happens to old content: O_TRUNC drops it, O_APPEND keeps it. A
// missing file is created, with 0666 reduced by the process umask.
void WriteWhole(const std::string& path, std::string_view content, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  if (fd < 0) file_detail::ThrowErrno(errno, path);
  std::size_t done = 0;
  // write may take fewer bytes than offered: if 4 of 10 go out, the next call offers the 6 from
  // offset 4. Empty content skips the loop, yet the file has already been created or truncated.
  while (done < content.size()) {
    const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      file_detail::ThrowErrno(error, path);
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Some file systems report a delayed write error only at close, so its result counts as part of
  // the write.
  if (::close(fd) != 0) file_detail::ThrowErrno(errno, path);
}

// One to three bytes left over at the end are ignored.
std::string Utf32ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    // The step through unsigned char keeps bytes of 0x80 and above from being sign-extended into
    // the upper bits.
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k])); };
    const char32_t cp = bigEndian ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
    // Values above 0x10FFFF and lone surrogates are not valid characters in UTF-32, so each
    // becomes the replacement character U+FFFD.
    platform::AppendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? char32_t(0xFFFD) : cp);
  }
  return out;
}

// All units are gathered before the conversion, so both halves of a surrogate pair reach it
// together. An odd last byte is ignored.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
    // For the little-endian bytes 41 00, high is read from the second byte and low from the first,
    // giving U+0041.
    const auto high = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    const auto low = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    units.push_back(static_cast<char16_t>(high << 8 | low));
  }
  return platform::ToUtf8(units);
}

template <class TStream>
TStream OpenStream(const SystemPath& path, std::ios::openmode mode) {
  const std::string& text = path.pathString();
  // Streams do not promise to set errno. Clearing it keeps an old value from being reported; if it
  // is still 0 after a failure, EIO stands in.
  errno = 0;
  TStream stream(text, mode);
  if (!stream.is_open()) {
    int error = errno != 0 ? errno : EIO;
    struct stat info {};
    if (::stat(text.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    file_detail::ThrowErrno(error, text);
  }
  return stream;
}

}  // namespace

namespace file_detail {

// Every branch throws, so callers may rely on it not returning. The directory flag affects ENOENT
// alone.
void ThrowErrno(int error, const std::string& path, bool directory) {
  switch (error) {
    case ENOENT:
      // ENOENT does not say which part of the path is missing. For "/a/b.txt" the file is blamed
      // when "/a" is a folder, and the folder when it is not.
      if (directory || !ParentExists(path)) throw DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
      throw tv::FileNotFoundException("Could not find file '" + path + "'.");
    case ENOTDIR:
      throw DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      throw UnauthorizedAccessException("Access to the path '" + path + "' is denied.");
    case EEXIST:
      throw IOException("The file '" + path + "' already exists.");
    default:
      throw IOException(std::string(std::strerror(error)) + " : '" + path + "'");
  }
}

FileAttributes ReadAttributes(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself, which stat would hide by following it.
  if (::lstat(path.c_str(), &info) != 0) ThrowErrno(errno, path);
  std::int32_t system = 0;
  const bool link = S_ISLNK(info.st_mode);
  if (link) {
    system |= static_cast<std::int32_t>(SystemFileAttributes::ReparsePoint);
    struct stat target {};
    // The remaining attributes describe the target. When the target is missing, the link's own
    // mode is used.
    if (::stat(path.c_str(), &target) == 0) info = target;
  }
  if (S_ISDIR(info.st_mode)) system |= static_cast<std::int32_t>(SystemFileAttributes::Directory);
  // Means that nobody has a write bit, as in mode 0444. It does not tell whether this process may
  // write.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) system |= static_cast<std::int32_t>(SystemFileAttributes::ReadOnly);
  const std::string name = std::filesystem::path(path).filename().string();
  if (!name.empty() && name[0] == '.') system |= static_cast<std::int32_t>(SystemFileAttributes::Hidden);
  // Normal is set only when no other attribute applies.
  if (system == 0) system = static_cast<std::int32_t>(SystemFileAttributes::Normal);
  return ConvertByName<FileAttributes>(static_cast<SystemFileAttributes>(system));
}

// Only ReadOnly has an effect on disk; the other attributes are accepted and ignored.
void WriteAttributes(const std::string& path, FileAttributes attributes) {
  const auto system = ConvertByName<SystemFileAttributes>(attributes);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) ThrowErrno(errno, path);
  // Keeps the set-user, set-group and sticky bits along with the permissions, since chmod replaces
  // them all.
  mode_t mode = info.st_mode & 07777;
  if ((static_cast<std::int32_t>(system) & static_cast<std::int32_t>(SystemFileAttributes::ReadOnly)) != 0) {
    // Takes the write bit from everyone: 0644 becomes 0444.
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    // Gives it back to the owner alone, so 0664 made read-only and then writable again ends as
    // 0644. A mode that already has a write bit is left as it is.
    mode |= S_IWUSR;
  }
  if (::chmod(path.c_str(), mode) != 0) ThrowErrno(errno, path);
}

// Syncing the folder itself is what makes a new or renamed entry last through a power loss. It is
// a best effort: failures are ignored, and an empty name means the current folder.
void SyncDirectory(const std::string& folder) noexcept {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace file_detail

// Anything that is not a folder counts, devices included. A link whose target is missing does not.
bool File::Exists(const SystemPath& path) {
  struct stat info {};
  return ::stat(path.pathString().c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

platform::Bytes File::ReadAllBytes(const SystemPath& path) {
  const std::string content = ReadWhole(path.pathString());
  return platform::ToBytes(content);
}

std::string File::ReadAllText(const SystemPath& path) {
  std::string content = ReadWhole(path.pathString());
  std::string_view view = content;
  // Comparing through views with a length matters because two of the marks contain zero bytes,
  // which would end a plain C string.
  auto starts = [&](std::string_view mark) { return view.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) return content.substr(3);
  // Has to come before the UTF-16 test below: the little-endian UTF-32 mark begins with the same
  // two bytes, FF FE.
  if (starts("\xFF\xFE\x00\x00"sv)) return Utf32ToUtf8(view.substr(4), false);
  if (starts("\x00\x00\xFE\xFF"sv)) return Utf32ToUtf8(view.substr(4), true);
  if (starts("\xFF\xFE"sv)) return Utf16ToUtf8(view.substr(2), false);
  if (starts("\xFE\xFF"sv)) return Utf16ToUtf8(view.substr(2), true);
  // Text without a mark is returned byte for byte, with no check that it is valid UTF-8.
  return content;
}

void File::WriteAllBytes(const SystemPath& path, platform::ByteView bytes) {
  WriteWhole(path.pathString(), platform::AsChars(bytes), O_TRUNC);
}

void File::WriteAllText(const SystemPath& path, std::string_view text) { WriteWhole(path.pathString(), text, O_TRUNC); }

void File::AppendAllText(const SystemPath& path, std::string_view text) {
  // With O_APPEND the system places each write at the current end, even if another process has
  // added to the file meanwhile.
  WriteWhole(path.pathString(), text, O_APPEND);
}

std::ifstream File::OpenRead(const SystemPath& path) {
  return OpenStream<std::ifstream>(path, std::ios::in | std::ios::binary);
}

std::ofstream File::OpenWrite(const SystemPath& path) {
  // Opening for reading and writing keeps the content; the file is made first when missing.
  const int fd = ::open(path.pathString().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) file_detail::ThrowErrno(errno, path.pathString());
  ::close(fd);
  // Writing starts at the beginning and does not shorten the file: 3 bytes written over 10 leave
  // the last 7 in place.
  return OpenStream<std::ofstream>(path, std::ios::in | std::ios::out | std::ios::binary);
}

std::ofstream File::AppendText(const SystemPath& path) {
  return OpenStream<std::ofstream>(path, std::ios::out | std::ios::app);
}

std::ofstream File::CreateText(const SystemPath& path) {
  return OpenStream<std::ofstream>(path, std::ios::out | std::ios::trunc);
}

void File::Copy(const SystemPath& source, const SystemPath& destination, bool overwrite) {
  try {
    struct stat info {};
    // The source is examined first so that a missing one is reported under its own path; errors
    // from the copy itself name the destination.
    if (::stat(source.pathString().c_str(), &info) != 0) file_detail::ThrowErrno(errno, source.pathString());
    if (S_ISDIR(info.st_mode)) file_detail::ThrowErrno(EISDIR, source.pathString());
    if (!overwrite && ::access(destination.pathString().c_str(), F_OK) == 0) {
      file_detail::ThrowErrno(EEXIST, destination.pathString());
    }
    std::error_code error;
    const auto options =
        overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
    // copy_file returns false both on failure and when it merely did not copy, so the error code
    // has to be looked at as well.
    if (!std::filesystem::copy_file(source.pathString(), destination.pathString(), options, error) && error) {
      file_detail::ThrowErrno(error.value(), destination.pathString());
    }
  } catch (const tv::FileNotFoundException& error) {
    throw FileNotFoundException(error, source.pathString());
  }
}

void File::Delete(const SystemPath& path) {
  if (::unlink(path.pathString().c_str()) == 0) return;
  const int error = errno;
  // Deleting a file that is already gone counts as success, but a missing folder is still an
  // error. The code was saved above because ParentExists makes system calls of its own.
  if (error == ENOENT && ParentExists(path.pathString())) return;
  file_detail::ThrowErrno(error, path.pathString());
}

void File::Move(const SystemPath& source, const SystemPath& destination) {
  const std::string& from = source.pathString();
  const std::string& to = destination.pathString();
  // RENAME_NOREPLACE tests for the destination and renames in one step, so a file that appears at
  // the last moment is not overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // A file system without the flag: a hard link is just as exclusive.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return;
    }
    // The link's own failure replaces the code about the unsupported flag, so an existing
    // destination is still recognised as EEXIST.
    error = errno;
  }
  // EEXIST concerns the destination and names it; other errors name the source. A move to another
  // file system ends here too, as there is no fallback to copying.
  file_detail::ThrowErrno(error, error == EEXIST ? to : from);
}

void File::Replace(const SystemPath& source, const SystemPath& destination, const std::optional<SystemPath>& backup) {
  const std::string& from = source.pathString();
  const std::string& to = destination.pathString();
  struct stat info {};
  // rename would also work without an existing destination, so that requirement has to be checked
  // separately.
  if (::stat(to.c_str(), &info) != 0) file_detail::ThrowErrno(errno, to);
  if (::access(from.c_str(), F_OK) != 0) file_detail::ThrowErrno(errno, from);
  if (backup) {
    // The old content stays reachable under the backup's name, and the
    // destination is never missing.
    const std::string& kept = backup->pathString();
    // link refuses a name that is taken, so an older backup goes first. Having none is not an
    // error.
    if (::unlink(kept.c_str()) != 0 && errno != ENOENT) file_detail::ThrowErrno(errno, kept);
    // A hard link cannot cross file systems, so the backup has to be on the same one as the
    // destination.
    if (::link(to.c_str(), kept.c_str()) != 0) file_detail::ThrowErrno(errno, kept);
  }
  // The name switches in one step, so a reader opening it gets either the old file or the new one.
  // The backup's link keeps the old content alive.
  if (::rename(from.c_str(), to.c_str()) != 0) file_detail::ThrowErrno(errno, to);
}

FileAttributes File::GetAttributes(const SystemPath& path) {
  try {
    return file_detail::ReadAttributes(path.pathString());
  } catch (const tv::FileNotFoundException& error) {
    // Wraps the general exception in the file layer's own, which also takes the path.
    throw FileNotFoundException(error, path.pathString());
  }
}

void File::SetAttributes(const SystemPath& path, FileAttributes attributes) {
  try {
    file_detail::WriteAttributes(path.pathString(), attributes);
  } catch (const tv::FileNotFoundException& error) {
    throw FileNotFoundException(error, path.pathString());
  }
}

}  // namespace tv::framework
