/*
 * Builds one platform per registered kind at initialisation and then answers every call by walking
 * that list in order. Loading friends fans out to the platforms and counts their answers; the last
 * one sets the flag that the merged friend list requires. The lookups return the stored platforms
 * themselves, not copies.
 */
#include "online/social/social_manager.hpp"

#include <typeinfo>
#include <utility>

#include "online/social/social_network_platform.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

TV_TYPE(SocialManager, framework::Manager, "Tarvolin")
TV_TYPE_END

std::vector<SocialPlatformKind>& SocialManager::PlatformKinds() {
  // Built on first use and returned by reference, so an edit affects only managers initialised
  // afterwards.
  static std::vector<SocialPlatformKind> kinds{SocialPlatformKind::Of<SocialNetworkPlatform>()};
  return kinds;
}

void SocialManager::OnInitialise() {
  Manager::OnInitialise();
  // Initialising again replaces the platforms instead of adding a second set.
  socialPlatforms_.clear();
  for (const SocialPlatformKind& kind : PlatformKinds()) socialPlatforms_.push_back(kind.create());
}

void SocialManager::UpdateCcpa(bool doNotSell) {
  for (const auto& platform : socialPlatforms_) platform->UpdateCcpa(doNotSell);
}

void SocialManager::LoadAllFriends(std::function<void(bool)> callback) {
  struct Count {
    std::size_t completed = 0;
    bool allSucceeded = true;
  };
  // Shared by all copies of the counter, since answers may arrive after this call returns. Each
  // call gets its own, so overlapping loads don't mix their totals.
  auto count = std::make_shared<Count>();
  const std::size_t total = socialPlatforms_.size();
  // A caller may keep a platform beyond this manager: an answer that finds the
  // manager gone tells nobody.
  platform::Ref<SocialManager> self(this);
  auto counting = [self, count, total, callback = std::move(callback)](bool success) {
    SocialManager* manager = self.get();
    if (manager == nullptr) return;
    if (!success) count->allSucceeded = false;
    ++count->completed;
    // With three platforms, two signed out and one failing, the count reaches 3 and the callback
    // gets false. The flag is set first, so the callback can already call GetAllFriends.
    if (count->completed == total) {
      manager->allFriendsLoaded_ = true;
      if (callback) callback(count->allSucceeded);
    }
  };
  // A copy of the list: a callback that runs at once may not change what is walked.
  const auto platforms = socialPlatforms_;
  for (const auto& platform : platforms) {
    const auto& user = platform->LocalUser();
    if (user && user->authenticated()) {
      user->LoadFriends(counting);
    } else {
      counting(true);
    }
  }
}

std::vector<std::shared_ptr<ITarvolinUserProfile>> SocialManager::GetAllFriends() const {
  if (!allFriendsLoaded_) throw InvalidOperationException("You must LoadAllFriends before calling this");
  std::vector<std::shared_ptr<ITarvolinUserProfile>> all;
  for (const auto& platform : socialPlatforms_) {
    // A platform without a local user is skipped; friends found on several platforms appear once
    // for each.
    if (!platform->LocalUser()) continue;
    const auto friends = platform->LocalUser()->GetFriends();
    all.insert(all.end(), friends.begin(), friends.end());
  }
  return all;
}

std::vector<std::shared_ptr<SocialPlatform>> SocialManager::GetMatchingSocialPlatforms(const Predicate& predicate) const {
  std::vector<std::shared_ptr<SocialPlatform>> matching;
  for (const auto& platform : socialPlatforms_)
    if (predicate(*platform)) matching.push_back(platform);
  return matching;
}

std::shared_ptr<SocialPlatform> SocialManager::GetFirstMatchingSocialPlatform(const Predicate& predicate) const {
  for (const auto& platform : socialPlatforms_)
    if (predicate(*platform)) return platform;
  return nullptr;
}

std::shared_ptr<SocialPlatform> SocialManager::GetMatchingSocialPlatform(std::type_index type) const {
  for (const auto& platform : socialPlatforms_) {
    const SocialPlatform& candidate = *platform;
    // typeid on a reference gives the object's dynamic type. This exact match is what lets the
    // template overload downcast without a check.
    if (std::type_index(typeid(candidate)) == type) return platform;
  }
  return nullptr;
}

}  // namespace tv::online
