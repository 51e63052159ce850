// The category filter in front of the engine's log handler.
//
// Every message has a category: the tag of a tagged log call (the first of two
// or more arguments the engine hands over), "<Uncategorised>" otherwise. A class
// names its category either in a static text field marked with
// CategoryAttribute (declared with TV_LOG_CATEGORY_FIELD in its reflection
// entry) or by implementing IDebugLogType, which makes its full type name the
// category.
//
// The filter is installed in front of whatever handler the engine's logger has
// by the first DebugLogging call of any kind (every operation installs it
// first); until then every message reaches the engine's handler unfiltered.
// Once installed, known categories pass warnings, errors and asserts but no
// plain messages, "<Uncategorised>" passes everything, and exceptions logged as
// exceptions always pass.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/atomic_shared_ptr.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/attribute.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::framework {

using platform::ILogHandler;
using platform::LogContext;
using platform::LogType;

class DebugLogging {
  TV_REFLECTABLE(DebugLogging);

 public:
  using CategorySet = std::set<std::string, std::less<>>;

  // The logging module's own category: the full type name of DebugLogging.
  static constexpr std::string_view internalCategory = "Tarvolin.DebugLogging";
  // Stands for every message without a known category.
  static constexpr std::string_view kUncategorised = "<Uncategorised>";

  // Which message types pass, one flag per type.
  struct LogTypeFlags {
    bool log = false;
    bool warning = false;
    bool error = false;
    bool asset = false;  // asserts
    bool exception = false;

    LogTypeFlags() = default;
    explicit LogTypeFlags(bool allSet)
        : log(allSet), warning(allSet), error(allSet), asset(allSet), exception(allSet) {}

    // A type outside Error..Exception changes nothing.
    void Set(LogType logType, bool enabled);
    // False for a type outside Error..Exception.
    bool Get(LogType logType) const;
    bool Empty() const { return !(log || warning || error || asset || exception); }
    // Sets every flag that is set in `other`.
    void Add(const LogTypeFlags& other);

    friend bool operator==(const LogTypeFlags&, const LogTypeFlags&) = default;
  };

  // Marks a static text field whose value is a category name.
  struct CategoryAttribute : platform::Attribute {};

  // The filter. Thread-safe: messages may arrive from any thread while the main
  // thread changes the filter.
  class Handler : public ILogHandler {
   public:
    // Empty filter; the inner handler is the engine logger's current handler.
    explicit Handler(CategorySet validCategorySet);

    // Judged by CategoryEnabled, then forwarded unchanged to the inner handler.
    void LogFormat(LogType logType, const LogContext* context, std::string_view format,
                   std::span<const std::string> args) override;
    // Never filtered.
    void LogException(const std::exception& exception, const LogContext* context) override;

    // The entry of `category` when it is known, else that of "<Uncategorised>";
    // no entry lets nothing through.
    bool CategoryEnabled(std::string_view category, LogType logType) const;
    void EnableCategory(std::string_view category, LogType logType, bool enabled);
    // Empty flags remove the entry; additive unites with an existing entry;
    // otherwise the entry becomes `flags`.
    void EnableCategory(std::string_view category, const LogTypeFlags& flags, bool additive);
    // `handler` becomes the inner handler; returns the previous one. A null
    // handler is refused with ArgumentNullException("handler").
    std::shared_ptr<ILogHandler> Embed(std::shared_ptr<ILogHandler> handler);

    const CategorySet& categorySet() const { return categorySet_; }
    std::shared_ptr<ILogHandler> defaultHandler() const { return defaultHandler_.load(); }
    // The stored entry of a category (empty flags when it has none).
    LogTypeFlags Entry(std::string_view category) const;

   private:
    void StoreLocked(std::string_view category, const LogTypeFlags& flags, bool additive);

    platform::AtomicSharedPtr<ILogHandler> defaultHandler_;
    const CategorySet categorySet_;
    mutable std::shared_mutex mutex_;
    std::map<std::string, LogTypeFlags, std::less<>> enabledCategoryMap_;
  };

  DebugLogging() = delete;

  // The installed filter; installs it first when the engine logger's handler
  // is not one already.
  static std::shared_ptr<Handler> RegisterHandler();
  // The installed filter's inner handler becomes `handler`; returns the previous one.
  static std::shared_ptr<ILogHandler> EmbedHandler(std::shared_ptr<ILogHandler> handler);
  // The known categories, gathered anew from the reflection registry on each call:
  // "<Uncategorised>", internalCategory, every CategoryAttribute field's value and
  // the full name of every non-generic class implementing IDebugLogType.
  // Misdeclared fields are reported as errors under internalCategory and left out.
  static CategorySet Categories();
  // "<Uncategorised>" for a generic type, else the type's full name.
  static std::string GetLogCategory(const platform::TypeInfo& type);
  // The category of the object's run-time type.
  template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, platform::TypeInfo>)
  static std::string GetLogCategory(const T& logObject) {
    RegisterHandler();
    return GetLogCategory(platform::GetTypeOf(logObject));
  }
  static void EnableCategory(std::string_view category, LogType logType, bool enabled);
  static void EnableCategorySet(const CategorySet& categorySet, const LogTypeFlags& logTypeFlags, bool additive);

 private:
  static CategorySet GatherCategories();
};

}  // namespace tv::framework

// In a TV_TYPE entry: declares the static text field `x` as the class's log category.
#define TV_LOG_CATEGORY_FIELD(x)                                                                  \
  static_assert(std::is_same_v<std::remove_cv_t<decltype(TvSelf::x)>, std::string>,              \
                "a log category field holds a std::string");                                     \
  TV_STATIC_FIELD(x, TV_ATTR(::tv::framework::DebugLogging::CategoryAttribute{}))
