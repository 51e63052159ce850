/*
 * Checks that a DataObject read from JSON is created by the engine, and that the contract resolver
 * decides whether its name takes part. With DataObjectContractResolver the name is neither read
 * nor written; with the default resolver it is both. The fixture registers Settings before the
 * test body runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/json/json_helper.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework {
namespace {

class Settings : public platform::DataObject {
  TV_REFLECTABLE(Settings);

 public:
  int volume = 0;
};

TV_TYPE(Settings, platform::DataObject, "Tarvolin.Tests")
  TV_PROPERTY(name, &platform::Object::name, &platform::Object::set_name)
  TV_FIELD(volume)
TV_TYPE_END

class JsonDataObjects : public platform::testing::EngineFixture {
 protected:
  JsonDataObjects() { platform::TypeRegistry::Instance().Add<Settings>(); }
};

TEST_F(JsonDataObjects, AreMadeByTheEngineAndKeepTheirOwnNameWithTheDataObjectResolver) {
  using Resolver = JsonHelper::DataObjectContractResolver;
  const auto kAuto = JsonTypeHandling::Auto;
  // The baseline is taken before the read, so the count below can show that exactly one object was
  // added.
  const std::size_t heap = engine().HeapCount();

  auto settings = JsonHelper::DeserialiseObject<std::shared_ptr<Settings>, Resolver>(
      R"({"name":"Renamed","volume":7})", false, kAuto);
  // An assertion that ends the test, since the lines below dereference the pointer.
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(engine().HeapCount(), heap + 1);  // made in the engine's heap, enabled
  EXPECT_TRUE(settings->IsEnabled());
  EXPECT_EQ(settings->volume, 7);
  EXPECT_NE(settings->name(), "Renamed");
  EXPECT_EQ(JsonHelper::SerialiseObject<Resolver>(settings, false, kAuto, false), R"({"volume":7})");

  // The plain resolver reads and writes the name as any other member.
  settings = JsonHelper::DeserialiseObject<std::shared_ptr<Settings>>(R"({"name":"Renamed"})", false, kAuto);
  EXPECT_EQ(settings->name(), "Renamed");
  // The volume is 0 because this is a second object and its JSON gave none.
  EXPECT_EQ(JsonHelper::SerialiseObject(settings, false, kAuto, false), R"({"name":"Renamed","volume":0})");
}

}  // namespace
}  // namespace tv::framework
