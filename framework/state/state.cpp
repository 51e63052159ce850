/*
 * Stamps the time on entry and measures the time in a state from that stamp, so a derived Enter
 * that skips the base version leaves timeInState counting from the previous entry, or from zero.
 */
#include "framework/state/state.hpp"

#include "framework/reflection/type_helper.hpp"
#include "framework/state/state_time.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

void BaseState::Enter() { stateEntryTime_ = state_detail::MonotonicNow(); }

platform::Ticks BaseState::timeInState() const { return state_detail::MonotonicNow() - stateEntryTime_; }

std::string BaseState::ToString() const { return TypeHelper::GetDebugString(*this); }

TV_TYPE(IState, void, "Tarvolin", TV_INTERFACE, TV_INTERFACES(IDisposable))
TV_TYPE_END

TV_TYPE(BaseState, void, "Tarvolin", TV_ABSTRACT, TV_INTERFACES(IState, IDebugLogType))
TV_TYPE_END

}  // namespace tv::framework
