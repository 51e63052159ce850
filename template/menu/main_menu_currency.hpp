// The main menu's counters: a number count text counts on from the value on
// screen to a new target, or jumps to it. The currency counter (and, with it,
// the prefix, the product value, the level bar and the next-world display) is
// in main_menu_currency.cpp; the bank's counter counts the same way.
//
//   main_menu::CountTo(*data.currencyText, economy.Currency());
#pragma once

#include "ui/nodes/ui_data_storage_node_number.hpp"

namespace tv::tmpl::main_menu {

// From RawCurrentValue to `target`: the count's clock restarts and plays forward,
// so a count already running carries on from where it shows.
void CountTo(ui::UiDataStorageNodeNumberCountText& counter, double target);
// Shows `value` at once, without counting.
void JumpTo(ui::UiDataStorageNodeNumberCountText& counter, double value);

}  // namespace tv::tmpl::main_menu
