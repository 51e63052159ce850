// The temporary sibling a FileManager write goes through. The content is
// written to a file without a name in the target's folder (O_TMPFILE), synced,
// and only then linked under the sibling name "<target>.<random>", drawn again
// while that name is taken; a process killed while writing leaves nothing
// behind. Where the file system cannot make unnamed files, the sibling is
// created exclusively by name first. Whatever is still named when the object
// ends is deleted, so a failed write leaves no temporary file.
#pragma once

#include <functional>
#include <string>

#include "framework/io/paths/system_path.hpp"
#include "platform/core/codec/bytes.hpp"

namespace tv::framework {

class TemporaryFile {
 public:
  // Draws a sibling name: the target's CreateTemporary() unless given.
  using NameDraw = std::function<SystemPath()>;

  // Opens the file in the target's folder (which must exist).
  explicit TemporaryFile(const SystemPath& target, NameDraw draw = {});
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // All the bytes, then the content is synced to the device.
  void Write(platform::ByteView bytes);
  // The sibling's path, the content linked there now when it had no name yet.
  SystemPath Publish();
  // The content has taken the target's place: nothing is deleted at the end.
  void Keep() { named_.clear(); }
  // Closes and deletes what was written (also the named sibling).
  void Discard() noexcept;

 private:
  SystemPath Draw() const { return draw_ ? draw_() : target_.CreateTemporary(); }

  SystemPath target_;
  NameDraw draw_;
  std::string folder_;
  int fd_ = -1;
  bool unnamed_ = false;
  std::string named_;
};

}  // namespace tv::framework
