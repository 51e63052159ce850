#include "platform/core/random.hpp"

#include <algorithm>
#include <random>

namespace tv::platform {

void Random::InitState(std::int32_t seed) noexcept {
  // Each word is the previous one through the Mersenne Twister's seeding step,
  // so nearby seeds start far apart.
  constexpr std::uint32_t kMul = 1812433253u;
  state_.x = static_cast<std::uint32_t>(seed);
  state_.y = state_.x * kMul + 1;
  state_.z = state_.y * kMul + 1;
  state_.w = state_.z * kMul + 1;
}

void Random::set_state(const State& state) noexcept {
  state_ = state;
  // An all-zero state would only ever give zero.
  if (state_.x == 0 && state_.y == 0 && state_.z == 0 && state_.w == 0) state_.w = 1;
}

std::uint32_t Random::NextUInt() noexcept {
  const std::uint32_t t = state_.x ^ (state_.x << 11);
  state_.x = state_.y;
  state_.y = state_.z;
  state_.z = state_.w;
  state_.w = state_.w ^ (state_.w >> 19) ^ t ^ (t >> 8);
  return state_.w;
}

float Random::value() noexcept {
  // 23 random bits over 2^23 - 1 steps, so 0 and 1 are both reachable.
  return static_cast<float>(NextUInt() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

std::int32_t Random::Range(std::int32_t minInclusive, std::int32_t maxExclusive) noexcept {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Unsigned arithmetic: the span of any two int32 values fits in uint32.
  const std::uint32_t span = static_cast<std::uint32_t>(maxExclusive) - static_cast<std::uint32_t>(minInclusive);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(minInclusive) + NextUInt() % span);
}

float Random::Range(float minInclusive, float maxInclusive) noexcept {
  const float t = value();
  // Weighted this way, t = 0 and t = 1 give the bounds exactly; the clamp
  // keeps rounding in between from stepping outside them.
  const float v = (1.0f - t) * minInclusive + t * maxInclusive;
  return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

std::int32_t Random::NewlySeededNext() {
  std::random_device device;
  std::uniform_int_distribution<std::int32_t> draw(0, 0x7FFFFFFE);
  return draw(device);
}

}  // namespace tv::platform
