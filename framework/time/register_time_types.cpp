#include "framework/time/register_time_types.hpp"

#include <string>
#include <utility>

#include "framework/time/monotonic_time.hpp"
#include "framework/time/timers.hpp"
#include "framework/time/trusted_time.hpp"
#include "framework/time/unix_time.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/time_span.hpp"

namespace tv::framework {

namespace {

// Durations as the class library's TimeSpan, with its text form, so a timer's
// serialisable data reads "duration=00:00:05".
void RegisterTimeSpan(platform::TypeRegistry& r) {
  if (platform::FindTypeOf<platform::Ticks>() != nullptr) return;
  const platform::TypeInfo& timeSpan =
      r.AddBuiltin<platform::Ticks>("TimeSpan", "System", platform::TypeKind::Struct, true);
  platform::MethodInfo toString;
  toString.name = "ToString";
  toString.declaringType = &timeSpan;
  toString.returnType = platform::LazyTypeOf<std::string>();
  toString.invoke = [](void* object, std::span<const platform::Boxed>) {
    return platform::Boxed(platform::FormatTimeSpan(static_cast<const platform::Ticks*>(object)->count()));
  };
  // Built-in entries are handed out read-only; the method joins while registration runs.
  platform::detail::AddMethod(const_cast<platform::TypeInfo&>(timeSpan), std::move(toString));
}

}  // namespace

void RegisterTimeTypes(platform::TypeRegistry& r) {
  RegisterTimeSpan(r);
  r.Add<UnixTime>();
  r.Add<MonotonicTime>();
  r.Add<TrustedTime>();
  r.AddEnum<TimerState>("Tarvolin");
  r.Add<ITimer>();
  r.Add<BaseTimer<>>();
  r.Add<OneShotTimer>();
  r.Add<InfiniteRepeatTimer>();
  r.Add<FiniteRepeatTimer>();
  r.Add<UpdateDependentTimer>();
}

}  // namespace tv::framework
