// The four balances, their caches and the deferred changes.
#include <cmath>
#include <string>
#include <string_view>

#include "framework/logging/debug_logging.hpp"
#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/pref_store.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {
const char* IdleTemplateGameManager::BalanceName(Balance balance) {
  switch (balance) {
    case Balance::Soft:
      return "soft currency";
    case Balance::Hard:
      return "hard currency";
    case Balance::Deferred:
      return "deferred currency";
    case Balance::Bank:
      break;
  }
  return "bank currency";
}

// Returns the cache itself, so callers can fill it in place. An empty optional means "not read
// yet", which differs from a balance of 0.
std::optional<double>& IdleTemplateGameManager::CacheOf(Balance balance) {
  switch (balance) {
    case Balance::Soft:
      return currency;
    case Balance::Hard:
      return hardCurrency;
    case Balance::Deferred:
      return deferredCurrency;
    case Balance::Bank:
      break;
  }
  return bankCurrency;
}

// Hard currency belongs to no world: it answers 0 and leaves the world caches as they are.
std::int32_t IdleTemplateGameManager::CacheWorld(Balance balance) {
  if (balance == Balance::Hard) return 0;
  // The world a balance belongs to changes not only by selection: a level-up
  // opens a world that was chosen while locked. Cached amounts of another
  // world would be written over this one's.
  const std::int32_t world = World();
  if (balanceCacheWorld_ != world) {
    ClearWorldCurrencyCaches();
    balanceCacheWorld_ = world;
  }
  return world;
}

// CacheWorld has to run before the cache is looked at, because it may empty it. With 500 cached
// for world 0 and World() now 1, the 500 is dropped and world 1's amount is read under its own
// key.
double IdleTemplateGameManager::ReadBalance(Balance balance) {
  const std::int32_t world = CacheWorld(balance);
  std::optional<double>& cache = CacheOf(balance);
  if (cache) return *cache;
  // The default stands in for a missing key; deferred and bank balances start at 0.
  double defaultValue = 0;
  if (balance == Balance::Hard)
    defaultValue = Globals().initialHardCurrency;
  else if (balance == Balance::Soft)
    defaultValue = GetStartingCurrency(world);
  cache = framework::PreferenceStoreHelper::GetDouble(BalanceKeyRef(balance, world), defaultValue);
  return *cache;
}

// Brings the caches to the current world first, so the comparison and the previous amount below
// never come from another world.
void IdleTemplateGameManager::WriteBalance(Balance balance, double value) {
  const std::int32_t world = CacheWorld(balance);
  std::optional<double>& cache = CacheOf(balance);
  if (!std::isfinite(value)) {
    // Stored as text it would read back as 0 and wipe the balance.
    platform::Logger::Get().Log(platform::LogType::Error, framework::DebugLogging::GetLogCategory(*this),
                                std::string("Refused to set the ") + BalanceName(balance) + " to " +
                                    platform::ToStringG17(value) + ": it keeps its value",
                                this);
    return;
  }
  // An unchanged amount is neither stored nor announced.
  if (cache && *cache == value) return;
  // With 100 cached, writing 150 announces (100, 150). With nothing cached the store is not
  // consulted and listeners get (150, 150); callers that read the balance first, as the additions
  // in this code do, report the true previous amount.
  const double previous = cache ? *cache : value;
  // Cache and store are updated before the event, so a listener that reads the balance sees the
  // new amount.
  cache = value;
  StoreDouble(BalanceKeyRef(balance, world), value);
  switch (balance) {
    case Balance::Soft:
      CurrencyHasChanged(previous, value);
      break;
    case Balance::Hard:
      HardCurrencyHasChanged(previous, value);
      break;
    case Balance::Bank:
      BankCurrencyHasChanged(previous, value);
      break;
    // Deferred amounts raise no event; listeners hear of them when they reach the soft balance.
    case Balance::Deferred:
      break;
  }
}

// Seventeen significant digits are enough for a finite double to read back exactly. The text is
// formatted in a stack buffer to spare a temporary string.
void IdleTemplateGameManager::StoreDouble(const std::string& key, double value) {
  char text[platform::kG17BufferSize];
  const std::size_t length = platform::FormatG17(value, text);
  framework::PreferenceStoreHelper::Store().AssignString(key, std::string_view(text, length));
}

double IdleTemplateGameManager::Currency() { return ReadBalance(Balance::Soft); }
void IdleTemplateGameManager::SetCurrency(double value) { WriteBalance(Balance::Soft, value); }
double IdleTemplateGameManager::HardCurrency() { return ReadBalance(Balance::Hard); }
void IdleTemplateGameManager::SetHardCurrency(double value) { WriteBalance(Balance::Hard, value); }
double IdleTemplateGameManager::DeferredCurrency() { return ReadBalance(Balance::Deferred); }
void IdleTemplateGameManager::SetDeferredCurrency(double value) { WriteBalance(Balance::Deferred, value); }
double IdleTemplateGameManager::BankCurrency() { return ReadBalance(Balance::Bank); }
void IdleTemplateGameManager::SetBankCurrency(double value) { WriteBalance(Balance::Bank, value); }

// Hard currency is left out on purpose: its amount stays valid across worlds.
void IdleTemplateGameManager::ClearWorldCurrencyCaches() {
  currency.reset();
  deferredCurrency.reset();
  bankCurrency.reset();
}

// The addition comes first, since clearing first would add 0. With 100 and 40 deferred, the
// balance becomes 140 and the deferred amount 0.
void IdleTemplateGameManager::ApplyDeferredCurrency() {
  SetCurrency(Currency() + DeferredCurrency());
  SetDeferredCurrency(0);
}

// ---- deferred changes ---------------------------------------------------------------------------

IdleTemplateGameManager::DeferredCurrencyChange::DeferredCurrencyChange(IdleTemplateGameManager& manager, double amount)
    : manager_(&manager), amount_(amount) {
  // The amount is stored as deferred at construction, before anyone decides when to release it.
  manager.SetDeferredCurrency(manager.DeferredCurrency() + amount);
}

IdleTemplateGameManager::DeferredCurrencyChange::DeferredCurrencyChange(DeferredCurrencyChangePtr link, double amount)
    : amount_(amount), link_(std::move(link)) {
  // Tests the member, because the parameter has already been moved from.
  if (!link_) throw ArgumentNullException("link");
  manager_ = link_->manager_;
  IdleTemplateGameManager* manager = manager_.get();
  if (manager == nullptr) throw ObjectDisposedException("The manager of the linked change is gone");
  // Adds this change's own amount only; the linked change added its own when it was made.
  manager->SetDeferredCurrency(manager->DeferredCurrency() + amount);
}

// Sums down the chain: 30 linked to 20 gives 50. Released changes count as 0.
double IdleTemplateGameManager::DeferredCurrencyChange::LinkedAmount() const {
  return amount_ + (link_ ? link_->LinkedAmount() : 0.0);
}

// Walks from this change down its links, moving each amount from deferred to soft. With 100 soft,
// 50 deferred and a 30 linked to a 20, the balances go to 130 and 20, then 150 and 0.
void IdleTemplateGameManager::DeferredCurrencyChange::Release() {
  for (DeferredCurrencyChange* change = this; change != nullptr; change = change->link_.get()) {
    IdleTemplateGameManager* manager = change->manager_.get();
    // With the manager gone there is nothing to write through, so the walk ends and the remaining
    // amounts stay as they are.
    if (manager == nullptr) return;
    const double amount = change->amount_;
    manager->SetDeferredCurrency(manager->DeferredCurrency() - amount);
    manager->SetCurrency(manager->Currency() + amount);
    // Zeroed so that a second Release moves nothing: its writes equal the cached amounts and
    // WriteBalance drops them.
    change->amount_ = 0;
  }
}

}  // namespace tv::tmpl
