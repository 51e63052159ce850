/*
 * Stores one consent answer under three keys and marks the question as answered under a fourth.
 */
#include "app/online/consent_answer.hpp"

#include "platform/engine/pref_store.hpp"

namespace tv::app {

void StoreConsentAnswer(platform::PrefStore& prefs, const std::string& gameManagerKey, bool accepted) {
  const std::int32_t answer = accepted ? 1 : 0;
  prefs.SetInt(gameManagerKey + "_GDPRAnalytics", answer);
  prefs.SetInt(gameManagerKey + "_GDPRAge", answer);
  prefs.SetInt(gameManagerKey + "_GDPRAds", answer);
  // Stays 1 after a refusal, when the other three hold 0, so a refusal differs from no answer.
  prefs.SetInt(gameManagerKey + "_GDPR", 1);
}

}  // namespace tv::app
