// The engine's random-number source: xorshift128, seedable, with the engine's
// ranges. One instance per engine keeps runs reproducible; it is not thread-safe.
#pragma once

#include <cstdint>

namespace tv::platform {

class Random {
 public:
  struct State {
    std::uint32_t x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const State&, const State&) = default;
  };

  explicit Random(std::int32_t seed = 0) { InitState(seed); }

  // Restarts the sequence for the seed.
  void InitState(std::int32_t seed) noexcept;
  const State& state() const noexcept { return state_; }
  void set_state(const State& state) noexcept;

  // Next raw 32-bit draw.
  std::uint32_t NextUInt() noexcept;
  // Uniform in [0, 1], both ends included.
  float value() noexcept;
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty
  // or reversed (maxExclusive <= minInclusive).
  std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) noexcept;
  // Float in [minInclusive, maxInclusive], both ends reachable; reversed bounds
  // give a value between them.
  float Range(float minInclusive, float maxInclusive) noexcept;

  // A non-negative 31-bit integer from a newly seeded generator, as the class
  // library's Random().Next() gives for temporary names. Not reproducible.
  static std::int32_t NewlySeededNext();

 private:
  State state_;
};

}  // namespace tv::platform
