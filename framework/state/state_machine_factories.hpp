// The six factories every concrete machine offers: a new machine through its
// parameterless constructor, set up with the owner's log categories (a list,
// one category, or the category of a log object's run-time type) and its
// initial state, optionally with a change callback.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/logging/debug_logging.hpp"
#include "platform/core/errors.hpp"

namespace tv::framework::state_detail {

template <class T>
concept CategoryText = std::is_convertible_v<const T&, std::string_view>;

template <class T>
concept LogObject = !std::is_convertible_v<const T&, std::string_view> &&
                    !std::is_convertible_v<const T&, std::vector<std::string>>;

// The category of the object's run-time type; a null pointer is refused.
template <class T>
std::vector<std::string> CategoriesOf(const T& logObject) {
  if constexpr (requires { *logObject; logObject == nullptr; }) {
    if (logObject == nullptr) throw ArgumentNullException("logObject");
    return {DebugLogging::GetLogCategory(*logObject)};
  } else {
    return {DebugLogging::GetLogCategory(logObject)};
  }
}

template <class TMachine, class TState>
class StateMachineFactories {
 public:
  using Categories = std::vector<std::string>;
  using Handler = platform::Delegate<void(const TState&, const TState&)>;

  static std::unique_ptr<TMachine> Create(Categories ownerLogCategories, TState initialState) {
    auto machine = std::make_unique<TMachine>();
    machine->Setup(std::move(ownerLogCategories), std::move(initialState));
    return machine;
  }
  // A template, so that a braced list of categories can only mean the list.
  template <CategoryText T>
  static std::unique_ptr<TMachine> Create(const T& ownerLogCategory, TState initialState) {
    return Create(Categories{std::string(std::string_view(ownerLogCategory))}, std::move(initialState));
  }
  template <LogObject T>
  static std::unique_ptr<TMachine> Create(const T& logObject, TState initialState) {
    return Create(CategoriesOf(logObject), std::move(initialState));
  }

  static std::unique_ptr<TMachine> Create(Categories ownerLogCategories, TState initialState, Handler onStateChanged) {
    auto machine = std::make_unique<TMachine>();
    machine->Setup(std::move(ownerLogCategories), std::move(initialState), std::move(onStateChanged));
    return machine;
  }
  template <CategoryText T>
  static std::unique_ptr<TMachine> Create(const T& ownerLogCategory, TState initialState, Handler onStateChanged) {
    return Create(Categories{std::string(std::string_view(ownerLogCategory))}, std::move(initialState),
                  std::move(onStateChanged));
  }
  template <LogObject T>
  static std::unique_ptr<TMachine> Create(const T& logObject, TState initialState, Handler onStateChanged) {
    return Create(CategoriesOf(logObject), std::move(initialState), std::move(onStateChanged));
  }

 protected:
  StateMachineFactories() = default;
};

}  // namespace tv::framework::state_detail
