// The framework's entries in the type registry: names, bases, interfaces and
// the order of registration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/execution/async_executor_collection.hpp"
#include "framework/execution/coroutine_executor.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "framework/logging/debug_log_type.hpp"
#include "framework/tests/frame_loop_fixture.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {
namespace {

using platform::TypeInfo;
using platform::TypeOf;

using FrameworkTypesTest = testing::FrameLoopTest;

// Bases are compared by address, which works because TypeOf yields the same TypeInfo for a type on
// each call.
TEST_F(FrameworkTypesTest, FrameworkBasesTakeTheEngineBasesAndTheLogMarker) {
  const TypeInfo& behaviour = TypeOf<FrameworkBehaviour>();
  EXPECT_EQ(behaviour.FullName(), "Tarvolin.FrameworkBehaviour");
  EXPECT_EQ(behaviour.base, &TypeOf<platform::Behaviour>());
  // ElementsAre pins the number and order of the interfaces as well as their identity, so adding
  // or reordering one on FrameworkBehaviour fails here.
  EXPECT_THAT(behaviour.interfaces,
              ::testing::ElementsAre(&TypeOf<IBehaviourEvents>(), &TypeOf<IBehaviourWrapperEvents>(),
                                     &TypeOf<IObjectWrapperEvents>(), &TypeOf<IDebugLogType>()));
  // From here on the marker is looked for with IsAssignableTo, which does not say whether the type
  // declares it or takes it from a base.
  EXPECT_TRUE(TypeOf<TarvolinRoot>().IsAssignableTo(TypeOf<IDebugLogType>()));

  const TypeInfo& data = TypeOf<FrameworkDataObject>();
  EXPECT_EQ(data.base, &TypeOf<platform::DataObject>());
  EXPECT_TRUE(TypeOf<UpdateCollection>().IsAssignableTo(TypeOf<IDisposable>()));
  EXPECT_TRUE(TypeOf<UpdateCollection>().IsAssignableTo(TypeOf<IDebugLogType>()));
}

TEST_F(FrameworkTypesTest, ExecutorsAreFrameworkDataObjectsAndAsyncExecutors) {
  const TypeInfo& update = TypeOf<UpdateExecutor>();
  EXPECT_EQ(update.FullName(), "Tarvolin.UpdateExecutor");
  // The registered direct base is FrameworkDataObject; BaseExecutor`1 has an entry of its own and
  // does not stand in between.
  EXPECT_EQ(update.base, &TypeOf<FrameworkDataObject>());
  // A generic's full name gives its arity after the backtick, then its argument's full name in
  // brackets.
  EXPECT_EQ(TypeOf<BaseExecutor<UpdateExecutor>>().FullName(), "Tarvolin.BaseExecutor`1[Tarvolin.UpdateExecutor]");
  EXPECT_TRUE(TypeOf<BaseExecutor<CoroutineExecutor>>().IsAssignableTo(TypeOf<IAsyncExecutor>()));
  for (const TypeInfo* target : {&TypeOf<IAsyncExecutor>(), &TypeOf<FrameworkDataObject>(), &TypeOf<IDebugLogType>()}) {
    EXPECT_TRUE(update.IsAssignableTo(*target)) << target->FullName();
    EXPECT_TRUE(TypeOf<CoroutineExecutor>().IsAssignableTo(*target)) << target->FullName();
  }
  // The two executors are siblings: sharing a base and an interface must not make one assignable
  // to the other.
  EXPECT_FALSE(TypeOf<CoroutineExecutor>().IsAssignableTo(update));
}

TEST_F(FrameworkTypesTest, EnumerationsAndDeclarationOrder) {
  const TypeInfo& updateType = TypeOf<UpdateType>();
  EXPECT_EQ(updateType.FullName(), "Tarvolin.UpdateType");
  EXPECT_EQ(platform::EnumParse<UpdateType>("LateFrame"), UpdateType::LateFrame);
  EXPECT_EQ(platform::EnumToString(UpdateState::Finished), "Finished");

  std::vector<std::string> names;
  // The namespace must match exactly, so a type in a nested one such as Tarvolin.Tests is left
  // out.
  for (const TypeInfo* type : platform::TypeRegistry::Instance().ProgramTypes())
    if (type->nameSpace == "Tarvolin") names.push_back(type->name);
  // Short names without the namespace, in the order the registry must list them. Renaming or
  // moving a type means changing this list, while a registered type absent from it does no harm.
  const std::vector<std::string> expected = {
      "IDebugLogType", "DebugLogging", "DebugLoggingConfiguration", "JsonTypeHandling", "SerialiseIncludeAttribute",
      "SerialiseNameAttribute", "SerialiseEnumerationAsStringAttribute", "SerialiseIgnoreAttribute",
      "SerialiseOptInAttribute", "SerialisableTypeAttribute", "SerialiseConstructorAttribute",
      "SingleFieldClassAttribute", "ExtendedAttribute", "IgnorePrefabSerialisationAttribute",
      "NullPrefabSerialisationAttribute", "BasePath", "SystemPath", "RelativePath", "ProjectRelativePath",
      "ResourcesPath", "IDisposable", "UpdateType", "UpdateState",
      "IObjectWrapperEvents", "IBehaviourWrapperEvents", "IBehaviourEvents", "FrameworkBehaviour",
      "FrameworkDataObject", "ObjectWrapper`1", "BehaviourWrapper`1", "BehaviourSetupHandler", "TarvolinRoot",
      "UnhandledExceptionHandler", "AsyncExecutionHost", "UpdateCollection", "IAsyncExecutor", "BaseExecutor`1",
      "UpdateExecutor", "CoroutineExecutor", "CoroutineWrapper", "AsyncExecutorCollection", "HierarchyHelper",
      "IInitialiser", "IManaged", "INotification", "BaseNotification", "INotificationListener", "IListenAndNotify",
      "BaseManager", "Manager", "ManagedObject`1", "ManagedBehaviour`1", "ManagedDataObject`1", "NotificationManager",
      "BaseNotificationObject", "BaseNotificationObject`1", "ExecutionManager", "DebugLoggingConfigurationManager"};
  // Later libraries add types; what matters is that these keep their declaration order.
  std::vector<std::string> inOrder;
  // next moves only on a match, so extra names are passed over. With IDebugLogType, Extra,
  // DebugLogging it goes 0, 1, 1, 2; were DebugLogging missing, it would stay at 1 and nothing
  // later would be collected.
  std::size_t next = 0;
  for (const auto& name : names)
    if (next < expected.size() && name == expected[next]) inOrder.push_back(expected[next++]);
  // On failure inOrder ends just before the first entry that is missing or out of place.
  EXPECT_EQ(inOrder, expected);
}

TEST_F(FrameworkTypesTest, LiveObjectsReportTheirRegisteredType) {
  AsyncExecutorCollection collection;
  EXPECT_EQ(TarvolinRoot::Instance()->GetType().FullName(), "Tarvolin.TarvolinRoot");
  EXPECT_EQ(collection.executionHandler()->GetType().FullName(), "Tarvolin.AsyncExecutionHost");
  auto executor = UpdateExecutor::Create(UpdateDelegate(this, [] { return UpdateState::Updating; }),
                                         UpdateType::PerFrame);
  EXPECT_EQ(executor->GetType().FullName(), "Tarvolin.UpdateExecutor");
  // The debug text has the short type name in brackets, where FullName includes the namespace.
  EXPECT_EQ(DebugString(executor), "[UpdateExecutor]");
}

}  // namespace
}  // namespace tv::framework
