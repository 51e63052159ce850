// Enumerations of the template's game managers and economy rows that the UI
// data trees name as selector states. Each is declared here, below every
// folder that uses it, and taken into its owning class with a
// using-declaration (IdleTemplateGameManager::MenuState, say).
// Member names are the state names the trees store.
#pragma once

#include <cstdint>

#include "platform/core/reflect/enum_info.hpp"

namespace tv::tmpl {

namespace idle_template_detail {

// The main menu's states.
enum class MenuState : std::int32_t {
  None = 0,
  UpgradeMenu1 = 1,
  UpgradeMenu2 = 2,
  Settings = 3,
  OfflineRewards1 = 4,
  OfflineRewards2 = 5,
  LevelUp1 = 6,
  LevelUp2 = 7,
  Ornaments = 8,
  Worlds = 9,
  Zones = 10,
  Reward = 11,
  Manager = 12,
  Unlocks = 13,
  Generic1 = 14,
  Generic2 = 15,
  BankCollect1 = 16,
  BankCollect2 = 17,
};
TV_ENUM(MenuState, None, UpgradeMenu1, UpgradeMenu2, Settings, OfflineRewards1, OfflineRewards2, LevelUp1, LevelUp2,
        Ornaments, Worlds, Zones, Reward, Manager, Unlocks, Generic1, Generic2, BankCollect1, BankCollect2)

// Which menu buttons exist.
enum class MenuLayout : std::int32_t {
  UpgradeMenu1 = 1,
  UpgradeMenu2 = 2,
  Ornaments = 4,
  Worlds = 8,
  Manager = 16,
  Generic1 = 32,
  Generic2 = 64,
  Zones = 128,
};
TV_FLAGS_ENUM(MenuLayout, UpgradeMenu1, UpgradeMenu2, Ornaments, Worlds, Manager, Generic1, Generic2, Zones)

// Which settings the settings menu offers.
enum class SettingsLayout : std::int32_t { Haptic = 1, Sound = 2, Gdpr = 8, Privacy = 16 };
TV_FLAGS_ENUM(SettingsLayout, Haptic, Sound, Gdpr, Privacy)

// The offline-earnings popup's variant.
enum class OfflineState : std::int32_t { Normal = 0, ManagerAdvert = 1, Manager = 2 };
TV_ENUM(OfflineState, Normal, ManagerAdvert, Manager)

// What the game asks the player for.
enum class RequestType : std::int32_t { Review = 0, Notifications = 1 };
TV_ENUM(RequestType, Review, Notifications)

}  // namespace idle_template_detail

namespace base_template_detail {

// The consent panel's page.
enum class GdprMode : std::int32_t {
  None = 0,
  Welcome = 1,
  Confirm = 2,
  Settings = 3,
  Information = 4,
  Access = 5,
  BasicWelcome = 6,
  BasicConfirm = 7,
  CcpaSettings = 8,
};
TV_ENUM(GdprMode, None, Welcome, Confirm, Settings, Information, Access, BasicWelcome, BasicConfirm, CcpaSettings)

enum class DebugMenuMode : std::int32_t { Disabled = 0, DebugManager = 1, Console = 2, Stats = 3 };
TV_ENUM(DebugMenuMode, Disabled, DebugManager, Console, Stats)

}  // namespace base_template_detail

namespace idle_economy_detail {

// What an unlock row offers.
enum class UnlocksType : std::int32_t { World = 0, Ornament = 1 };
TV_ENUM(UnlocksType, World, Ornament)

// What a boost opportunity boosts.
enum class BoostType : std::int32_t { XP = 0, Income = 1, Speed = 2 };
TV_ENUM(BoostType, XP, Income, Speed)

// What a tab of a tab view lists.
enum class TabType : std::int32_t { Upgrade = 0, Ornament = 1, Custom = 2 };
TV_ENUM(TabType, Upgrade, Ornament, Custom)

}  // namespace idle_economy_detail

}  // namespace tv::tmpl
