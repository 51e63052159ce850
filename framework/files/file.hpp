// The thin file layer: whole-file reads and writes, copies, moves, replaces and
// attributes on typed paths, calling the system with the path's text. Errors
// are the platform's (file_errors.hpp) unless stated. Any thread.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "framework/files/file_attributes.hpp"
#include "framework/io/paths/system_path.hpp"
#include "platform/core/codec/bytes.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class File {
  TV_REFLECTABLE(File);

 public:
  File() = delete;

  static bool Exists(const SystemPath& path);

  // The whole content. Text is UTF-8 unless a byte-order mark says UTF-16 or
  // UTF-32 (the mark itself is dropped).
  static platform::Bytes ReadAllBytes(const SystemPath& path);
  static std::string ReadAllText(const SystemPath& path);
  // Creates or truncates the file and writes the content (text as UTF-8
  // without byte-order mark). Not through a temporary file: FileManager is.
  static void WriteAllBytes(const SystemPath& path, platform::ByteView bytes);
  static void WriteAllText(const SystemPath& path, std::string_view text);
  static void AppendAllText(const SystemPath& path, std::string_view text);

  // Open streams: reading (the file must exist), writing from the start
  // without truncating (created when missing), text appended, a new text file.
  static std::ifstream OpenRead(const SystemPath& path);
  static std::ofstream OpenWrite(const SystemPath& path);
  static std::ofstream AppendText(const SystemPath& path);
  static std::ofstream CreateText(const SystemPath& path);

  // Copies; an existing destination only with `overwrite` (else IOException
  // "The file '<destination>' already exists."). A missing source is the
  // file layer's FileNotFoundException.
  static void Copy(const SystemPath& source, const SystemPath& destination, bool overwrite);
  // No error when the file does not exist; a missing folder of the path is
  // the platform's not-found error.
  static void Delete(const SystemPath& path);
  // Renames in one step, never over an existing destination (IOException
  // "The file '<destination>' already exists.").
  static void Move(const SystemPath& source, const SystemPath& destination);
  // Renames the source over the existing destination in one step; with a
  // backup path the old destination stays there. A missing destination is
  // the platform's not-found error.
  static void Replace(const SystemPath& source, const SystemPath& destination,
                      const std::optional<SystemPath>& backup = std::nullopt);

  // ReadOnly (no write permission), Hidden (a name starting with "."),
  // Directory, ReparsePoint (a symbolic link) or Normal; only ReadOnly can be
  // set. The values go through the members' names, so the system's other
  // attributes never appear. A missing file is the file layer's FileNotFoundException.
  static FileAttributes GetAttributes(const SystemPath& path);
  static void SetAttributes(const SystemPath& path, FileAttributes attributes);
};

namespace file_detail {
// The attributes of the path as the system describes them, converted member by member.
FileAttributes ReadAttributes(const std::string& path);
void WriteAttributes(const std::string& path, FileAttributes attributes);
// Flushes the folder's entry table, so a rename in it survives a power cut.
void SyncDirectory(const std::string& folder) noexcept;
}  // namespace file_detail

}  // namespace tv::framework
