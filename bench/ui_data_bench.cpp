// UI data trees: one assignment to a data value with one onChanged subscriber
// (ns per set, heap allocations per set: 0 once warm), and cloning a list
// element whose cell holds ten nodes in all (a nested cell included).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "framework/startup/register_types.hpp"
#include "media/startup/register_types.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/startup/register_types.hpp"

namespace tv::ui::bench {

namespace {

using platform::testing::AllocationScope;

// Only the cloning benchmark calls this, before it builds its engine and nodes; the two value
// benchmarks work on a bare value and create no data object.
void RegisterLayers() {
  tv::bench::UseTypes({&framework::RegisterTypes, &media::RegisterTypes, &ui::RegisterTypes});
}

void BM_DataValueSetWithOneOnChangedSubscriber(benchmark::State& state) {
  UiDataStorageNode::IntegerValue value;
  long seen = 0;
  value.onChanged += [&seen](int, int now) { seen += now; };
  value.SetValue(1);  // warm: the first set also raises onSet
  int next = 2;
  // Opened after the first set, so what that set allocates stays out of the count.
  const AllocationScope allocations;
  for (auto _ : state) {
    value.SetValue(next);  // always a change: onAssigned (none), onChanged
    next ^= 3;             // 2, 1, 2, ...
    benchmark::ClobberMemory();
  }
  // The right side is evaluated before counters inserts its key, so that insertion is not counted.
  state.counters["allocs_per_set"] = static_cast<double>(allocations.count()) / double(state.iterations());
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_DataValueSetWithOneOnChangedSubscriber);

// The same setup as above, but each pass assigns the value already held, so the gap between the
// two timings is the price of a real change.
void BM_DataValueSetUnchanged(benchmark::State& state) {
  UiDataStorageNode::IntegerValue value;
  long seen = 0;
  value.onChanged += [&seen](int, int now) { seen += now; };
  value.SetValue(1);
  const AllocationScope allocations;
  for (auto _ : state) {
    value.SetValue(1);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_set"] = static_cast<double>(allocations.count()) / double(state.iterations());
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_DataValueSetUnchanged);

// Top cell with five values and an inner cell with three: ten nodes.
void BM_CloneTenNodeCellElement(benchmark::State& state) {
  RegisterLayers();
  platform::EngineConfig config;
  config.workerThreads = 1;
  platform::Engine engine(config);
  auto asset = UiDataStorageAsset::Create();
  // T comes from the tag argument, so a call needs no explicit template argument. Each node is
  // named and filed in the asset before it is linked into a cell.
  auto node = [&]<class T>(std::type_identity<T>, const std::string& id) {
    auto made = platform::DataObject::CreateInstance<T>();
    made->identifier = id;
    made->set_name(id);
    asset->FileNode(made);
    return made;
  };
  auto top = node(std::type_identity<UiDataStorageNodeCell>(), "Row");
  auto inner = node(std::type_identity<UiDataStorageNodeCell>(), "Badge");
  for (int i = 0; i < 5; ++i) {
    auto v = node(std::type_identity<UiDataStorageNodeIntegerValue>(), "value" + std::to_string(i));
    top->components.emplace_back(v.get());
  }
  for (int i = 0; i < 3; ++i) {
    auto v = node(std::type_identity<UiDataStorageNodeStringValue>(), "text" + std::to_string(i));
    inner->components.emplace_back(v.get());
  }
  top->components.emplace_back(inner.get());
  asset->Initialise(nullptr);

  constexpr int kBatch = 64;
  std::vector<platform::AssetRef<UiDataStorageNodeCell>> clones;
  // clear() keeps this capacity, so push_back in the timed part never reallocates.
  clones.reserve(kBatch);
  int element = 0;
  std::size_t nodesPerElement = 0;
  for (auto _ : state) {
    // Untimed removal keeps earlier batches from piling up in the asset. It comes before clones is
    // cleared, since the loop reaches the nodes through those references.
    state.PauseTiming();
    for (auto& clone : clones) asset->RemoveNode(clone->GetType(), *clone);
    clones.clear();
    state.ResumeTiming();
    for (int i = 0; i < kBatch; ++i) {
      // A fresh map per clone, so no pair from the previous row can redirect this one's
      // references.
      UiDataStorageNode::ReferenceMap map;
      // element keeps rising across batches, so no two clones get the same string: 0 to 63 first,
      // then 64 to 127.
      auto clone = asset->AddNode<UiDataStorageNodeCell>(map, *top, std::to_string(element++));
      // The pair for the row itself must be in the map before RemapReferences, or a reference to
      // the row would find no counterpart.
      map.AddMapping(*top, *clone);
      clone->RemapReferences(map);
      nodesPerElement = map.Count();
      clones.push_back(std::move(clone));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["nodes_per_element"] = double(nodesPerElement);
  // A rate inverted is the time per clone: 100 passes make 6,400 clones, and over 0.064 s that is
  // 100,000 a second, inverted to 10 us.
  state.counters["per_clone"] =
      benchmark::Counter(double(state.iterations()) * kBatch, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Each pass removes the batch before it, so the last one is still filed here.
  for (auto& clone : clones) asset->RemoveNode(clone->GetType(), *clone);
}
BENCHMARK(BM_CloneTenNodeCellElement)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tv::ui::bench
