// Stored-double text: "G17" format plus the lenient invariant parse, per value.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "platform/core/text/number_format.hpp"
#include "platform/core/text/number_parse.hpp"
#include "platform/testing/allocation_scope.hpp"

namespace {

using tv::platform::testing::AllocationScope;

using namespace tv::platform;

// Measures turning doubles into text and back, with separate runs for formatting alone. Two
// generators with fixed seeds supply the same inputs on each run: one draws raw bit patterns over
// the whole range, the other ordinary magnitudes. The inputs are built before the timed loops,
// which cycle through them by index.
std::vector<double> RandomDoubles(std::size_t n) {
  std::mt19937_64 rng(42);
  std::vector<double> out;
  out.reserve(n);
  // Loops on the size reached, not on a count of draws, so a rejected NaN is replaced and the
  // result has exactly n values.
  while (out.size() < n) {
    const double v = std::bit_cast<double>(rng());
    if (v == v) out.push_back(v);  // NaN payloads are not a round trip
  }
  return out;
}

// Doubles of everyday magnitudes (balances, rates), the common case in the save store.
std::vector<double> GameDoubles(std::size_t n) {
  // Drawing the exponent rather than the value spreads the results evenly over the decades from
  // 0.001 up to 10^12; an exponent of 2.5 gives about 316.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> exponent(-3, 12);
  std::vector<double> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(std::pow(10.0, exponent(rng)));
  return out;
}

template <class Source>
void RoundTrip(benchmark::State& state, Source source) {
  const std::vector<double> values = source(4096);
  char buf[kG17BufferSize];
  std::size_t i = 0;
  // Opened after the inputs are built, so their storage is not counted.
  const AllocationScope allocations;
  for (auto _ : state) {
    // The mask wraps the index because 4096 is a power of two: 4096 & 4095 is 0. It must change
    // together with the size asked for above.
    const double v = values[i++ & 4095];
    const std::size_t n = FormatG17(v, buf);
    double back = 0;
    TryParseDoubleInvariant(std::string_view(buf, n), back);
    benchmark::DoNotOptimize(back);
  }
  state.counters["allocs/value"] =
      benchmark::Counter(static_cast<double>(allocations.count()),
                         benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}

void BM_G17RoundTripRandomBits(benchmark::State& state) { RoundTrip(state, RandomDoubles); }
void BM_G17RoundTripGameValues(benchmark::State& state) { RoundTrip(state, GameDoubles); }

void BM_G17FormatOnly(benchmark::State& state) {
  const std::vector<double> values = RandomDoubles(4096);
  char buf[kG17BufferSize];
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatG17(values[i++ & 4095], buf));
  state.SetItemsProcessed(state.iterations());
}

void BM_N1Format(benchmark::State& state) {
  const std::vector<double> values = GameDoubles(4096);
  // Looked up once outside the loop, so the figure holds the formatting and not the culture
  // lookup.
  const Culture& de = Culture::Get("de-DE");
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatNumber(values[i++ & 4095], "N1", de));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_G17RoundTripRandomBits);
BENCHMARK(BM_G17RoundTripGameValues);
BENCHMARK(BM_G17FormatOnly);
BENCHMARK(BM_N1Format);
