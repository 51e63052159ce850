/*
 * Holds one open descriptor and at most one file name while content is prepared beside its target.
 * The constructor leaves the file either unnamed or named, Write fills and syncs it, and Publish
 * gives back a name the caller can move into place. named_ decides what Discard unlinks, so
 * clearing it through Keep leaves the destructor only the descriptor to close.
 */
#include "framework/files/temporary_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "framework/files/file_errors.hpp"

namespace tv::framework {
namespace {

constexpr int kDraws = 64;

// Unnamed files are given their name through /proc; without it, claim a name first.
bool CanLinkUnnamedFiles() {
  static const bool available = ::access("/proc/self/fd", X_OK) == 0;
  return available;
}

}  // namespace

TemporaryFile::TemporaryFile(const SystemPath& target, NameDraw draw) : target_(target), draw_(std::move(draw)) {
  folder_ = target.GetDirectory().pathString();
  if (CanLinkUnnamedFiles()) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      unnamed_ = true;
      return;
    }
    // These errors mean that unnamed files are not supported here, so the named way below is
    // tried. Any other error, such as a missing folder, is final.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) file_detail::ThrowErrno(errno, folder_, true);
  }
  // No unnamed files here: claim a sibling name exclusively, drawing again while taken.
  for (int attempt = 0; attempt < kDraws; ++attempt) {
    const std::string name = Draw().pathString();
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      named_ = name;
      return;
    }
    if (errno != EEXIST) file_detail::ThrowErrno(errno, name);
  }
  throw IOException("No free temporary name next to '" + target.pathString() + "'");
}

TemporaryFile::~TemporaryFile() { Discard(); }

void TemporaryFile::Write(platform::ByteView bytes) {
  const std::string& where = named_.empty() ? folder_ : named_;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A bounded chunk per call keeps a huge write interruptible and its progress visible.
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 20);
    const ssize_t wrote = ::write(fd_, bytes.data() + done, chunk);
    if (wrote < 0) {
      // An interrupted call wrote nothing, so the same chunk is tried again with done unchanged.
      if (errno == EINTR) continue;
      file_detail::ThrowErrno(errno, where);
    }
    // A call may take less than the chunk. When all is taken, 2.5 MiB goes out as 1, 1 and 0.5
    // MiB.
    done += static_cast<std::size_t>(wrote);
  }
  if (::fsync(fd_) != 0) file_detail::ThrowErrno(errno, where);
}

SystemPath TemporaryFile::Publish() {
  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < kDraws && named_.empty(); ++attempt) {
      const std::string name = Draw().pathString();
      // The /proc entry is a symbolic link; AT_SYMLINK_FOLLOW links the open file behind it.
      // linkat does not replace an existing name but fails with EEXIST, which leads to another
      // draw.
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named_ = name;
      } else if (errno != EEXIST) {
        file_detail::ThrowErrno(errno, name);
      }
    }
    if (named_.empty()) throw IOException("No free temporary name next to '" + target_.pathString() + "'");
    // A second Publish now skips the linking and returns the same name.
    unnamed_ = false;
  }
  return SystemPath(named_);
}

void TemporaryFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!named_.empty()) {
    ::unlink(named_.c_str());
    named_.clear();
  }
}

}  // namespace tv::framework
