// The player's answer to the consent question, as the game keeps it, written
// before the game boots: the job's --consent stands in for a player who
// answered in an earlier session. The game's consent step reads it: refused
// advert consent leaves adverts unpersonalised and unrequested, refused
// analytics keeps events on the device where the law asks for consent.
#pragma once

#include <string>

namespace tv::platform {
class PrefStore;
}

namespace tv::app {

// The key of the game's game manager (game::IdleGameManager), which prefixes its consent keys.
inline constexpr const char* kGameManagerKey = "IdleGameManager";

// "<key>_GDPRAnalytics", "<key>_GDPRAge" and "<key>_GDPRAds" as the answer, and
// "<key>_GDPR" (the question answered) as 1. Flags are stored as 1 or 0.
void StoreConsentAnswer(platform::PrefStore& prefs, const std::string& gameManagerKey, bool accepted);

}  // namespace tv::app
