#include "ui/elements/ui_selector_populator.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::ui {

TV_TYPE(UiSelectorPopulator, UiPopulator, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(selectorData)
TV_TYPE_END

void UiSelectorPopulator::Register(UiDataStorageNode* node) { selectorData = BindNode<UiDataStorageNodeSelector>(node); }

}  // namespace tv::ui
