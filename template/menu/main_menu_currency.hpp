// The main menu's always-visible figures: the currency counter, which counts
// on from the value on screen to each new balance and jumps on a world
// change; the currency prefix, the product value, the level bar, the
// next-world display; and the earn effect's pool. The panel declares the
// members below with TV_MAIN_MENU_PANEL_CURRENCY_MEMBERS; their bodies are in
// main_menu_currency.cpp and earn_effect.cpp.
//
// A currency change touches only the counter, the pressable state of each
// upgrade button, the ornament buttons and the two upgrade-menu indicators,
// and allocates nothing; full refreshes wait for level, world, zone, ornament
// and modifier events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "template/menu/earn_effect.hpp"

#define TV_MAIN_MENU_PANEL_CURRENCY_MEMBERS                                                        \
  using EarnEffect = ::tv::tmpl::main_menu::EarnEffect;                                         \
  std::vector<std::unique_ptr<EarnEffect>> earnEffectList;                                      \
                                                                                                \
  /* Counts on from the value on screen to `current`; then the buttons a balance decides. */    \
  void OnCurrencyChange(double previous, double current);                                       \
  /* The counter shows `currency` at once. */                                                   \
  void ResetCurrency(double currency);                                                          \
  void BounceCurrency();                                                                        \
  void UpdateCurrencyPrefix(std::int32_t world);                                                \
  void UpdateProductValue();                                                                    \
  void UpdateLevelUp();                                                                         \
  /* `level` is zero-based. */                                                                  \
  void UpdateNextWorld(std::int32_t level);                                                     \
  void OnPlayerGainedXp(std::int32_t previous, std::int32_t current);                           \
  void OnLevelUp(std::int32_t level);                                                           \
  void OnWorldChanged(std::int32_t previous, std::int32_t world);                               \
  /* The earn effect from the product's reference object, when the game supports it. */        \
  void OnProcessProduct(std::int32_t count, double value, ::tv::platform::Object* referenceObject); \
  void TriggerEarnEffect(::tv::platform::Vector3 screenPosition);
