// The file layer's errors, beside the platform's (platform/core/errors.hpp):
// the platform raises its not-found kinds (a missing file, a missing folder of
// a path), IOException and UnauthorizedAccessException; File.Copy and the
// attribute calls turn a missing file into the file layer's own
// FileNotFoundException.
#pragma once

#include <string>

#include "platform/core/errors.hpp"

namespace tv::framework {

// A path the process may not read or change ("Access to the path '<path>' is denied.").
TV_DECLARE_EXCEPTION(UnauthorizedAccessException, Exception);

// The file layer's not-found error: the platform's message, file name and inner error.
class FileNotFoundException : public NotFoundException {
 public:
  FileNotFoundException(const NotFoundException& error, std::string fileName)
      : NotFoundException(error.Message(), error.InnerException()), fileName_(std::move(fileName)) {}
  const std::string& FileName() const noexcept { return fileName_; }
  const char* KindName() const noexcept override { return "FileNotFoundException"; }

 private:
  std::string fileName_;
};

namespace file_detail {
// The platform's error for errno `error` on `path` (.NET texts): a missing file
// "Could not find file '<path>'.", a missing folder "Could not find a part of
// the path '<path>'.", "Access to the path '<path>' is denied.", "The file
// '<path>' already exists.", else an IOException with the system's text.
[[noreturn]] void ThrowErrno(int error, const std::string& path, bool directory = false);
}  // namespace file_detail

}  // namespace tv::framework
