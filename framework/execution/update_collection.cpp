#include "framework/execution/update_collection.hpp"

#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

void UpdateCollection::AddDelegate(const UpdateDelegate& callback) {
  delegates_.Add(callback);
  ++totalDelegates_;
}

void UpdateCollection::RemoveDelegate(const UpdateDelegate& callback) { delegates_.Remove(callback); }

void UpdateCollection::Update() {
  {
    DelegateSet::Enumerator walk = delegates_.GetEnumerator();
    while (walk.MoveNext()) {
      const UpdateDelegate& callback = walk.Current();
      if (callback() == UpdateState::Finished) delegates_.Remove(callback);
    }
  }
  const int count = delegates_.Count();
  if (count > maxDelegates_) maxDelegates_ = count;
}

}  // namespace tv::framework
