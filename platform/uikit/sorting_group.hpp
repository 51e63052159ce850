// The toolkit's sorting group: the render layer's SortingGroup, the same
// component, reaching the UI too. A canvas that stands in a group draws (and
// is hit by pointer queries) at the group's order instead of its own or the
// one it inherits, so a game can lift a whole panel above others by changing
// one number:
//
//   panel->AddComponent<SortingGroup>()->set_sortingOrder(20);
//
// The group that counts for a canvas is the nearest enabled one on the
// canvas's object or on the objects between it and the canvas it nests in;
// for a root canvas every ancestor counts. A nested canvas with no group of
// its own there keeps taking its order from the canvas above (which may be
// ordered by a group in turn).
#pragma once

#include "platform/render/sorting_group.hpp"

namespace tv::platform {

class Canvas;

// The group that orders `canvas`, or none.
SortingGroup* SortingGroupOf(const Canvas& canvas);

}  // namespace tv::platform
