/*
 * Filters log messages by category and message type before handing them to the handler that was in
 * place earlier. RegisterHandler gathers the category names from reflection, wraps the logger's
 * current handler in a Handler and gives it the default settings; the public operations go through
 * it first. A message then enters Handler::LogFormat, is judged by CategoryEnabled and, if it
 * passes, goes on to the inner handler, which Embed can swap. The category set is fixed once a
 * Handler exists, while the map of enabled flags changes under a mutex.
 */
#include "framework/logging/debug_logging.hpp"

#include <mutex>
#include <utility>

#include "framework/logging/debug_log_type.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(IDebugLogType, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(DebugLogging, void, "Tarvolin")
TV_TYPE_END

using platform::Logger;
using platform::TypeInfo;
using platform::TypeRegistry;

namespace {

// Goes through the engine's logger like any other message. While the first filter is being built,
// it therefore reaches the earlier handler directly; afterwards it is judged under
// internalCategory.
void LogInternal(LogType type, const std::string& message) {
  Logger::Get().Log(type, DebugLogging::internalCategory, message);
}

}  // namespace

// ---- LogTypeFlags ----

void DebugLogging::LogTypeFlags::Set(LogType logType, bool enabled) {
  switch (logType) {
    case LogType::Error: error = enabled; break;
    case LogType::Assert: asset = enabled; break;
    case LogType::Warning: warning = enabled; break;
    case LogType::Log: log = enabled; break;
    case LogType::Exception: exception = enabled; break;
  }
}

bool DebugLogging::LogTypeFlags::Get(LogType logType) const {
  switch (logType) {
    case LogType::Error: return error;
    case LogType::Assert: return asset;
    case LogType::Warning: return warning;
    case LogType::Log: return log;
    case LogType::Exception: return exception;
  }
  return false;
}

void DebugLogging::LogTypeFlags::Add(const LogTypeFlags& other) {
  log = log || other.log;
  warning = warning || other.warning;
  error = error || other.error;
  asset = asset || other.asset;
  exception = exception || other.exception;
}

// ---- Handler ----

DebugLogging::Handler::Handler(CategorySet validCategorySet)
    : defaultHandler_(Logger::Get().GetHandler()), categorySet_(std::move(validCategorySet)) {}

void DebugLogging::Handler::LogFormat(LogType logType, const LogContext* context, std::string_view format,
                                      std::span<const std::string> args) {
  // A single argument counts as untagged. The view points into args, so it is good only for this
  // call.
  const std::string_view category = args.size() >= 2 ? std::string_view(args[0]) : kUncategorised;
  if (!CategoryEnabled(category, logType)) return;
  // CategoryEnabled has released its lock by now, so the inner handler may log or change the
  // filter without blocking itself. The loaded pointer keeps that handler alive until the call
  // returns, even if Embed replaces it meanwhile.
  defaultHandler_.load()->LogFormat(logType, context, format, args);
}

// Because this path skips the flags, the exception flag matters only for messages that reach
// LogFormat with the type Exception.
void DebugLogging::Handler::LogException(const std::exception& exception, const LogContext* context) {
  defaultHandler_.load()->LogException(exception, context);
}

bool DebugLogging::Handler::CategoryEnabled(std::string_view category, LogType logType) const {
  // Only a name outside the set falls back to the uncategorised entry. A known name whose entry
  // was removed does not fall back: it finds nothing below and is blocked.
  const std::string_view key = categorySet_.contains(category) ? category : kUncategorised;
  std::shared_lock lock(mutex_);
  const auto it = enabledCategoryMap_.find(key);
  return it != enabledCategoryMap_.end() && it->second.Get(logType);
}

// Looks up exactly the given name, without the fallback that CategoryEnabled applies.
DebugLogging::LogTypeFlags DebugLogging::Handler::Entry(std::string_view category) const {
  std::shared_lock lock(mutex_);
  const auto it = enabledCategoryMap_.find(category);
  return it != enabledCategoryMap_.end() ? it->second : LogTypeFlags();
}

void DebugLogging::Handler::EnableCategory(std::string_view category, LogType logType, bool enabled) {
  // Read and store under one hold so two threads changing one category lose nothing.
  std::unique_lock lock(mutex_);
  const auto it = enabledCategoryMap_.find(category);
  LogTypeFlags flags = it != enabledCategoryMap_.end() ? it->second : LogTypeFlags();
  flags.Set(logType, enabled);
  // The flags already hold the old values plus the change, so they replace the entry. An additive
  // store could never switch a flag off.
  StoreLocked(category, flags, false);
}

void DebugLogging::Handler::EnableCategory(std::string_view category, const LogTypeFlags& flags, bool additive) {
  std::unique_lock lock(mutex_);
  StoreLocked(category, flags, additive);
}

void DebugLogging::Handler::StoreLocked(std::string_view category, const LogTypeFlags& flags, bool additive) {
  const auto it = enabledCategoryMap_.find(category);
  // Empty flags erase the entry even when additive is set. For example, switching off Log in an
  // entry that held only Log leaves nothing set, and the entry goes.
  if (flags.Empty()) {
    if (it != enabledCategoryMap_.end()) enabledCategoryMap_.erase(it);
  } else if (it == enabledCategoryMap_.end()) {
    enabledCategoryMap_.emplace(std::string(category), flags);
  } else if (additive) {
    it->second.Add(flags);
  } else {
    it->second = flags;
  }
}

std::shared_ptr<ILogHandler> DebugLogging::Handler::Embed(std::shared_ptr<ILogHandler> handler) {
  if (!handler) throw ArgumentNullException("handler");
  std::shared_ptr<ILogHandler> previous = defaultHandler_.load();
  // Repeats until the exchange succeeds, so with two threads embedding at once each gets back the
  // handler it really displaced and none is lost from the chain.
  while (!defaultHandler_.compare_exchange(previous, handler)) {
  }
  return previous;
}

// ---- DebugLogging ----

DebugLogging::CategorySet DebugLogging::GatherCategories() {
  // The two built-in names are present from the start. As the result is a set, classes that
  // declare the same name share one category.
  CategorySet categories{std::string(kUncategorised), std::string(internalCategory)};
  const TypeRegistry& registry = TypeRegistry::Instance();
  const TypeInfo* logSource = platform::FindTypeOf<IDebugLogType>();
  for (const TypeInfo* type : registry.ProgramTypes()) {
    for (const platform::FieldInfo& field : type->fields) {
      if (!field.isStatic || !field.get || !field.attributes.Has<CategoryAttribute>()) continue;
      // Reported once for each marked field, and the field's value is not read.
      if (type->isGeneric) {
        LogInternal(LogType::Error, "Cannot specify category on a generic type (" + type->name + ")");
        continue;
      }
      // A static field has no owning object, hence the null instance.
      const platform::Boxed value = field.get(nullptr);
      if (!value.Is<std::string>()) continue;
      const std::string& name = value.As<std::string>();
      if (name == kUncategorised || name == internalCategory) {
        LogInternal(LogType::Error, "Cannot use " + name + " as a category name");
        continue;
      }
      categories.insert(name);
    }
    // Checked for each type whether or not it had a marked field, so one class can add both a
    // field's name and its own full name. Without a registered IDebugLogType, only the fields
    // count.
    if (logSource != nullptr && type != logSource && type->kind != platform::TypeKind::Interface &&
        !type->isGeneric && type->IsAssignableTo(*logSource)) {
      categories.insert(type->FullName());
    }
  }
  return categories;
}

// If other code later replaces the logger's handler with one that is not a Handler, the next call
// wraps that one in a new filter with default settings.
std::shared_ptr<DebugLogging::Handler> DebugLogging::RegisterHandler() {
  Logger& logger = Logger::Get();
  if (auto installed = std::dynamic_pointer_cast<Handler>(logger.GetHandler())) return installed;

  // Two threads making their first call at once install one filter. Recursive:
  // a handler reached while installing may itself log through DebugLogging.
  static std::recursive_mutex* const installing = new std::recursive_mutex();
  // The mutex is never deleted, so calls made while the program is shutting down can still lock
  // it.
  std::lock_guard lock(*installing);
  // A thread that waited for the lock finds the filter the other thread installed and must not
  // wrap it again.
  if (auto installed = std::dynamic_pointer_cast<Handler>(logger.GetHandler())) return installed;

  // The constructor takes the logger's current handler as the inner one, so this has to come
  // before SetHandler; otherwise the filter would forward to itself.
  auto handler = std::make_shared<Handler>(GatherCategories());
  // Opens the module's own category fully so that the plain message below passes. The loop after
  // it closes plain messages again, since internalCategory is in the set too.
  handler->EnableCategory(internalCategory, LogTypeFlags(true), false);
  logger.SetHandler(handler);
  logger.Log(LogType::Log, internalCategory, "Registered handler");
  LogTypeFlags everythingButLog(true);
  everythingButLog.log = false;
  for (const std::string& category : handler->categorySet()) handler->EnableCategory(category, everythingButLog, false);
  // Must follow the loop, which overwrites the uncategorised entry with Log switched off.
  handler->EnableCategory(kUncategorised, LogType::Log, true);
  return handler;
}

std::shared_ptr<ILogHandler> DebugLogging::EmbedHandler(std::shared_ptr<ILogHandler> handler) {
  return RegisterHandler()->Embed(std::move(handler));
}

DebugLogging::CategorySet DebugLogging::Categories() {
  RegisterHandler();
  // Gathered afresh, so the result may differ from the set the installed filter was built with;
  // the filter keeps judging by its own.
  return GatherCategories();
}

std::string DebugLogging::GetLogCategory(const TypeInfo& type) {
  RegisterHandler();
  return type.isGeneric ? std::string(kUncategorised) : type.FullName();
}

void DebugLogging::EnableCategory(std::string_view category, LogType logType, bool enabled) {
  RegisterHandler()->EnableCategory(category, logType, enabled);
}

void DebugLogging::EnableCategorySet(const CategorySet& categorySet, const LogTypeFlags& logTypeFlags,
                                     bool additive) {
  // One handler is used for the whole set, but each category is stored under its own lock, so a
  // message logged meanwhile may meet a partly applied set.
  const std::shared_ptr<Handler> handler = RegisterHandler();
  for (const std::string& category : categorySet) handler->EnableCategory(category, logTypeFlags, additive);
}

}  // namespace tv::framework
