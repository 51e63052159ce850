/*
 * Describes the sorting group's three private settings to the reflection system under their public
 * names, without the trailing underscore of the members.
 */
#include "platform/render/sorting_group.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::SortingGroup, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&SortingGroup::sortingLayerName_>("sortingLayerName", TV_PRIVATE);
  tv_b_.template Field<&SortingGroup::sortingLayerID_>("sortingLayerID", TV_PRIVATE);
  tv_b_.template Field<&SortingGroup::sortingOrder_>("sortingOrder", TV_PRIVATE);
TV_TYPE_END

}  // namespace tv::platform
