// The local copy of one downloaded media file (a video, say), named by a
// category and an id in a folder of its own:
//   <persistent data folder>/Tarvolin/CacheUrl/<category>/<id><extension>
// and, while the download runs, the same path followed by ".dl", which takes
// the final name once the download is whole (MarkComplete).
//
// The category and id are letters and digits only; the extension is the one
// of the address's path when it is 1 to 8 letters or digits, else none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/codec/uri.hpp"

namespace tv::framework {

class CacheUrl {
 public:
  static constexpr std::string_view kInternalCategory = "Internal";
  static constexpr std::string_view kDownloadSuffix = ".dl";

  // Empty.
  CacheUrl() = default;
  // In the category "Internal", the id the address's GetId; empty for an empty address.
  explicit CacheUrl(std::string_view url);
  // Empty for an empty address (category and id are then not examined).
  // ArgumentException "Parameters 'category' and 'id' must be alpha-numeric
  // strings" for a category or id that is empty or has anything but letters
  // and digits; the URI parser's UriFormatException for an address that is
  // not absolute.
  CacheUrl(std::string_view url, std::string category, std::string id);

  bool Empty() const { return !uri_.has_value(); }
  // "" when empty, else the address's absolute form.
  std::string Url() const;
  // "" when empty, else the extension of the address's path with its dot (see above).
  std::string Extension() const;
  const std::string& Category() const { return category_; }
  const std::string& Id() const { return id_; }

  // The complete file's path text; InvalidOperationException "CacheUrl is
  // empty" for an empty object.
  std::string Path() const;
  std::string DownloadPath() const { return Path() + std::string(kDownloadSuffix); }
  // "file://" and the escaped path.
  std::string FileUrl() const;
  bool Complete() const;
  bool Incomplete() const;

  // No ".dl" file: true. Otherwise it is renamed to Path, never over an
  // existing file: true when that worked, false on any error.
  bool MarkComplete() const;
  // No ".dl" file: true. Otherwise it is deleted: true when that worked.
  bool ClearIncomplete() const;

  // The upper-case hexadecimal MD5 digest of the address's ASCII bytes.
  static std::string GetId(std::string_view url);
  // A CacheUrl that is given (not null) and not empty.
  static bool Valid(const CacheUrl* cacheUrl) { return cacheUrl != nullptr && !cacheUrl->Empty(); }

 private:
  std::optional<platform::Uri> uri_;
  std::string category_;
  std::string id_;
};

}  // namespace tv::framework
