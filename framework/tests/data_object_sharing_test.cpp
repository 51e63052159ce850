// Framework data objects hand out owning pointers to themselves however the
// engine made them: created by type, loaded from an asset or cloned.
#include <gtest/gtest.h>

#include <memory>

#include "framework/objects/framework_data_object.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework {
namespace {

class Recipe : public FrameworkDataObject {
  TV_REFLECTABLE(Recipe);

 public:
  int servings = 0;
};

TV_TYPE(Recipe, FrameworkDataObject, "Tarvolin.Tests")
  TV_FIELD(servings)
TV_TYPE_END

class DataObjectSharing : public platform::testing::EngineFixture {
 protected:
  DataObjectSharing() { platform::TypeRegistry::Instance().Add<Recipe>(); }

  // The pointer it hands out shares ownership with the engine's own.
  static void ExpectShared(Recipe& recipe) {
    std::shared_ptr<FrameworkDataObject> self;
    ASSERT_NO_THROW(self = recipe.shared_from_this());
    EXPECT_EQ(self.get(), &recipe);
    EXPECT_GE(self.use_count(), 2);
    EXPECT_FALSE(recipe.weak_from_this().expired());
  }
};

TEST_F(DataObjectSharing, EveryWayTheEngineMakesOneSharesItsOwnership) {
  platform::AssetRef<platform::DataObject> created = platform::DataObject::CreateInstance(platform::TypeOf<Recipe>());
  ExpectShared(static_cast<Recipe&>(*created));

  Files().Add("data/soup.asset.json", R"({"kind": "asset", "type": "Recipe", "fields": {"servings": 4}})");
  platform::AssetRef<Recipe> loaded = engine().GetResources().Load<Recipe>("data/soup");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->servings, 4);
  ExpectShared(*loaded);

  platform::AssetRef<Recipe> cloned = platform::Instantiate(*loaded);
  ASSERT_TRUE(cloned);
  EXPECT_EQ(cloned->servings, 4);
  ExpectShared(*cloned);

  ExpectShared(*FrameworkDataObject::CreateOwned<Recipe>());
}

}  // namespace
}  // namespace tv::framework
