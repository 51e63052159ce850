/*
 * Keeps one replaceable query per engine, created with the default answer the first time Of()
 * finds no such service.
 */
#include "platform/uikit/pointer_query.hpp"

#include <utility>

namespace tv::platform {

PointerOverInterface::PointerOverInterface() : query_(std::make_shared<IPointerOverInterface>()) {}

PointerOverInterface& PointerOverInterface::Of(Engine& engine) {
  if (auto* query = engine.FindService<PointerOverInterface>()) return *query;
  return engine.AddService(std::make_unique<PointerOverInterface>());
}

void PointerOverInterface::Install(std::shared_ptr<IPointerOverInterface> query) {
  // query_ is never left null, because Query() dereferences it without a check; a reference
  // obtained from Query() earlier may dangle after this.
  query_ = query ? std::move(query) : std::make_shared<IPointerOverInterface>();
}

bool PointerOverInterface::IsPointerOverObject(int pointerId) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return false;
  const IPointerOverInterface& query = Of(*engine).Query();
  return query.HasEventSystem() && query.IsPointerOverObject(pointerId);
}

}  // namespace tv::platform
