// An editor tool's component: copies a folder in the editor. At run time it
// does nothing.
#pragma once

#include "platform/engine/component.hpp"

namespace tv::framework {

class DirectoryDuplicator final : public platform::Behaviour {
  TV_REFLECTABLE(DirectoryDuplicator);

 public:
  bool duplicateSelf = false;
};

}  // namespace tv::framework
