/*
 * Collects registration functions in a list sorted by layer, then replays them into a registry
 * that has just been reset, after the engine's own types.
 */
#include "platform/testing/layer_types.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/register_types.hpp"

namespace tv::platform::testing {
namespace {

using Entry = std::pair<Layer, LayerTypes::RegisterFunction>;

// Filled while statics are initialised, in whatever order the linker chose.
std::vector<Entry>& Entries() {
  // A local static is built on first use, so the list exists for whichever constructor runs first.
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

LayerTypes::LayerTypes(Layer layer, RegisterFunction registerTypes) {
  std::vector<Entry>& entries = Entries();
  const Entry entry{layer, registerTypes};
  // The same function for the same layer is kept once.
  if (std::find(entries.begin(), entries.end(), entry) != entries.end()) return;
  // Inserting after equal layers keeps their order of arrival.
  entries.insert(std::upper_bound(entries.begin(), entries.end(), entry,
                                  [](const Entry& a, const Entry& b) { return a.first < b.first; }),
                 entry);
}

void LayerTypes::ResetAndRegister(TypeRegistry& registry) {
  registry.ResetForTests();
  engine::RegisterTypes(registry);
  for (const Entry& entry : Entries()) entry.second(registry);
}

}  // namespace tv::platform::testing
