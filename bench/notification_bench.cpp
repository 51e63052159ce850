// Trigger of one notification type to 100 listeners: time per delivered call
// and heap allocations per trigger (must be 0 once warm), beside
// boost::signals2 delivering the same payload to 100 slots.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/services/notification_manager.hpp"
#include "framework/startup/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/allocation_scope.hpp"

#ifdef TV_BENCH_HAVE_BOOST
#include <boost/signals2.hpp>
#endif

namespace tv::framework {
namespace {

using platform::testing::AllocationScope;

constexpr int kListeners = 100;

// The payload is 1, so a listener's total equals the number of triggers it has received.
class NotificationStride : public BaseNotification {
  TV_REFLECTABLE(NotificationStride);

 public:
  int value = 1;
};
TV_TYPE(NotificationStride, BaseNotification, "Tarvolin.Bench")
TV_TYPE_END

struct Listener : INotificationListener {
  long total = 0;
};

// Shared by both benchmarks so their counters are computed alike. An inverted rate is time divided
// by count: 1,000 triggers to 100 listeners in 1 ms is 100,000 calls, reported as 10 ns per call.
void Report(benchmark::State& state, const AllocationScope& allocations) {
  const double triggers = static_cast<double>(state.iterations());
  state.counters["allocs_per_trigger"] =
      static_cast<double>(allocations.count()) / triggers;
  state.counters["per_call"] =
      benchmark::Counter(triggers * kListeners, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NotificationTrigger100(benchmark::State& state) {
  // The notification type is local to this benchmark, so it is added to the registry beside the
  // framework's own types, before the engine and the bus are created.
  bench::UseTypes({&RegisterTypes, [](platform::TypeRegistry& r) { r.Add<NotificationStride>(); }});
  platform::Engine engine;
  auto& bus = *platform::SceneObject::Create("Bus")->AddComponent<NotificationManager>();
  // Sized once and never grown, because the bus is given the address of each element and the
  // callbacks capture references to them.
  std::vector<Listener> listeners(kListeners);
  for (Listener& listener : listeners)
    bus.Listen<NotificationStride>(&listener, [&listener](const NotificationStride& n) { listener.total += n.value; });
  const NotificationStride stride;
  bus.Trigger(stride);  // warm
  const AllocationScope allocations;
  for (auto _ : state) {
    bus.Trigger(stride);
    // Makes the compiler treat the totals as observed after each trigger, so the additions of
    // successive triggers cannot be merged.
    benchmark::ClobberMemory();
  }
  Report(state, allocations);
  benchmark::DoNotOptimize(listeners.front().total);
  bus.StopListener(&listeners.front());  // the rest end with the listeners
}
BENCHMARK(BM_NotificationTrigger100);

#ifdef TV_BENCH_HAVE_BOOST
// Uses the same payload, listener count and callback body as the bus benchmark, so the difference
// between the two lies in the delivery mechanism. The slots are connected without any listener
// identity.
void BM_BoostSignals2Trigger100(benchmark::State& state) {
  boost::signals2::signal<void(const NotificationStride&)> signal;
  std::vector<Listener> listeners(kListeners);
  for (Listener& listener : listeners)
    signal.connect([&listener](const NotificationStride& n) { listener.total += n.value; });
  const NotificationStride stride;
  signal(stride);  // warm
  const AllocationScope allocations;
  for (auto _ : state) {
    signal(stride);
    benchmark::ClobberMemory();
  }
  Report(state, allocations);
  benchmark::DoNotOptimize(listeners.front().total);
}
BENCHMARK(BM_BoostSignals2Trigger100);
#endif

}  // namespace
}  // namespace tv::framework
