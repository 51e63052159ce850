/*
 * Registers the executor contract with reflection as an interface whose IsExecuting property has
 * no setter.
 */
#include "framework/execution/async_executor.hpp"

#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

TV_TYPE(IAsyncExecutor, void, "Tarvolin", TV_INTERFACE)
  TV_PROPERTY(IsExecuting, &IAsyncExecutor::IsExecuting, nullptr)
TV_TYPE_END

}  // namespace tv::framework
