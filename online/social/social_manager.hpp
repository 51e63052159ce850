// Gathers the social services the game can sign in to: one platform of every
// kind in the registry, made in the registry's order when the manager is made;
// the do-not-sell flag goes to all of them, and their friends are loaded and
// merged into one list. The manager never signs a platform in on its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/managers/manager.hpp"
#include "online/social/social_platform.hpp"

namespace tv::online {

// One concrete platform kind: its exact type and how to make one.
struct SocialPlatformKind {
  std::type_index type;
  std::function<std::shared_ptr<SocialPlatform>()> create;

  template <class T>
  static SocialPlatformKind Of() {
    return {typeid(T), [] { return std::static_pointer_cast<SocialPlatform>(SocialPlatform::Create<T>()); }};
  }
};

class SocialManager : public framework::Manager {
  TV_REFLECTABLE(SocialManager);

 public:
  using Predicate = std::function<bool(const SocialPlatform&)>;

  SocialManager() = default;

  // The program's concrete platform kinds in declaration order (a test may
  // replace the list before a manager is made).
  static std::vector<SocialPlatformKind>& PlatformKinds();

  const std::vector<std::shared_ptr<SocialPlatform>>& socialPlatforms() const { return socialPlatforms_; }
  // Set once a LoadAllFriends has heard from every platform, even when one failed.
  bool AllFriendsLoaded() const { return allFriendsLoaded_; }

  // UpdateCcpa of every platform, in list order, signed in or not.
  void UpdateCcpa(bool doNotSell);
  // Each signed-in platform's local user loads its friends; a platform without
  // a signed-in user counts as a success at once. `callback` takes whether all
  // succeeded, once every platform has answered; with no platforms it never runs.
  void LoadAllFriends(std::function<void(bool)> callback);
  // Every platform's local-user friends, platform by platform.
  // InvalidOperationException "You must LoadAllFriends before calling this"
  // before a LoadAllFriends completed.
  std::vector<std::shared_ptr<ITarvolinUserProfile>> GetAllFriends() const;

  std::vector<std::shared_ptr<SocialPlatform>> GetMatchingSocialPlatforms(const Predicate& predicate) const;
  std::shared_ptr<SocialPlatform> GetFirstMatchingSocialPlatform(const Predicate& predicate) const;
  // The first platform of exactly that kind (a base kind matches nothing).
  std::shared_ptr<SocialPlatform> GetMatchingSocialPlatform(std::type_index type) const;
  template <class T>
  std::shared_ptr<T> GetMatchingSocialPlatform() const {
    return std::static_pointer_cast<T>(GetMatchingSocialPlatform(typeid(T)));
  }

 protected:
  void OnInitialise() override;

 private:
  std::vector<std::shared_ptr<SocialPlatform>> socialPlatforms_;
  bool allFriendsLoaded_ = false;
};

}  // namespace tv::online
