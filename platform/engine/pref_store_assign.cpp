/*
 * Overwrites a text preference in place, reusing the stored string's buffer, after WriteEntry has
 * queued the entry.
 */
#include "platform/engine/pref_store.hpp"

namespace tv::platform {

void PrefStore::AssignString(std::string_view key, std::string_view value) {
  Value& slot = WriteEntry(key).value;
  if (auto* text = std::get_if<std::string>(&slot)) {
    text->assign(value);
  } else {
    slot.emplace<std::string>(value);
  }
}

}  // namespace tv::platform
