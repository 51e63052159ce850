// What panel code and the populators stand on beyond the nodes: a template's
// trimmer reaching the real cell and selector populators, the rich text's
// override font and colour, the rich-text font's older authored name, the
// onboarding locator's component rule, and the toolkit button's target graphic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/rich_text_font.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/elements/onboarding_object_locator.hpp"
#include "ui/elements/ui_cell_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/widgets/prefab_trimmer.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::testing {
namespace {

using ::testing::ElementsAre;
using platform::SceneObject;

// A populator of a cell's widget.
class MemberPopulator : public UiPopulator {
 public:
  UiDataStorageNode* Node() const override { return nullptr; }
  void Register(UiDataStorageNode*) override {}

 protected:
  bool Setup() override { return true; }
  void Refresh() override {}
};

// A selector populator that remembers what it was told to forget.
class LooksSelectorPopulator : public UiSelectorPopulator {
 public:
  // Records both sets instead of editing anything. They are copied into members because the
  // arguments are references, and the test looks at them only after the trimmer has made its call.
  void Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) override {
    objects = sceneObjects;
    doomedComponents = components;
  }
  SceneObjectSet objects;
  ComponentSet doomedComponents;

 protected:
  void Refresh() override {}
};

// An element an onboarding guide can find.
class GuideTarget : public platform::Behaviour, public IOnboardingObjectLocator {
 public:
  // Empty until a test assigns it. The three getters below all answer from this one reference and
  // not from the locator's own object, and each returns null while it is empty.
  platform::Ref<platform::Component> linked;
  std::string Id() const override { return "target"; }
  SceneObject* GetLinkedSceneObject() const override { return linked ? &linked->sceneObject() : nullptr; }
  platform::Transform* GetLinkedTransform() const override { return linked ? &linked->transform() : nullptr; }
  platform::Component* GetLinkedComponent() const override { return linked.get(); }
};

class PanelServicesTest : public platform::testing::EngineFixture {};

TEST_F(PanelServicesTest, ATrimmerReachesTheCellAndSelectorPopulatorsItLists) {
  SceneObject* prefab = SceneObject::Create("Row");
  // The row stays inactive while it is put together, so that the trimmer's lists are complete
  // before activation sets it to work. Activating earlier would let it run with empty lists.
  prefab->SetActive(false);
  auto* cell = prefab->AddComponent<UiCellPopulator>();
  auto* selector = prefab->AddComponent<LooksSelectorPopulator>();
  auto* kept = prefab->AddComponent<MemberPopulator>();
  SceneObject* optional = SceneObject::Create("Badge", prefab->transform());
  auto* doomed = optional->AddComponent<MemberPopulator>();
  // The doomed populator is listed twice, on both sides of the kept one, so removing just the
  // first match would leave two entries instead of one.
  cell->cellElementList = {platform::Ref<UiPopulator>(doomed), platform::Ref<UiPopulator>(kept),
                           platform::Ref<UiPopulator>(doomed)};
  auto* trimmer = prefab->AddComponent<PrefabTrimmer>();
  // Only the badge object is listed. Its populator is doomed through the object that carries it,
  // without being named here.
  trimmer->destroyObjectList = {platform::Ref<platform::Object>(optional)};
  trimmer->cellDereferenceList = {platform::Ref<platform::Behaviour>(cell)};
  trimmer->selectorDereferenceList = {platform::Ref<platform::Behaviour>(selector)};
  prefab->SetActive(true);

  // An ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(cell->cellElementList.size(), 1u);
  EXPECT_EQ(cell->cellElementList[0].get(), kept) << "every entry of the doomed populator goes";
  EXPECT_EQ(selector->objects, (UiSelectorPopulator::SceneObjectSet{optional}));
  // Membership is tested rather than the whole set, which may also hold other components of the
  // badge, such as its transform.
  EXPECT_TRUE(selector->doomedComponents.contains(doomed));
  EXPECT_FALSE(selector->doomedComponents.contains(kept));

  // Nothing doomed among its entries leaves the list as it was.
  const std::unordered_set<const platform::Component*> stranger{kept->GetComponent<platform::Transform>()};
  cell->Dereference(stranger);
  EXPECT_EQ(cell->cellElementList.size(), 1u);
}

TEST_F(PanelServicesTest, RichTextOverridesFontAndColourUntilCleared) {
  auto* text = SceneObject::Create("Label")->AddComponent<TarvolinRichText>();
  auto authored = platform::DataObject::CreateInstance<platform::RichTextFont>();
  auto special = platform::DataObject::CreateInstance<platform::RichTextFont>();
  text->set_font(authored);
  text->set_color(platform::Color::grey);

  // font() reports the font in effect, while overrideFontAsset() reports the override alone, so
  // both give the special font now and differ once it is cleared.
  text->set_overrideFontAsset(special);
  EXPECT_EQ(text->font(), special.get());
  EXPECT_EQ(text->overrideFontAsset(), special.get());
  text->set_overrideFontAsset(special);  // the same again changes nothing
  // Null means no override for the font. A colour has no null value, so its override is an
  // optional and is cleared with nullopt further down.
  text->set_overrideFontAsset(nullptr);
  EXPECT_EQ(text->font(), authored.get()) << "cleared, the text's own font shows again";
  EXPECT_EQ(text->overrideFontAsset(), nullptr);

  text->set_overrideFontColour(platform::Color::red);
  EXPECT_EQ(text->color(), platform::Color::red);
  // The authored colour is still stored while the override hides it. That is why clearing the
  // override shows blue and not the grey set at the start.
  text->set_color(platform::Color::blue);
  EXPECT_EQ(text->color(), platform::Color::red) << "the override wins over a later authored colour";
  text->set_overrideFontColour(std::nullopt);
  EXPECT_EQ(text->color(), platform::Color::blue);
}

TEST_F(PanelServicesTest, TheRichTextFontReadsUnderItsOlderAuthoredNameToo) {
  // The font is stored under its full file name, but the nodes below refer to it without the
  // .asset.json ending, as the load call does for the tree.
  Files().Add("fonts/label_font.asset.json", R"({"kind": "asset", "type": "RichTextFont", "fields": {}})");
  // The two nodes differ only in their names and in the key that carries the font: proFont in the
  // first, richTextFont in the second. Both point at the same asset.
  Files().Add("ui/data/fonts.asset.json",
              R"({"kind": "asset", "type": "UiDataStorageAsset", "fields": {"mapEntryList": [
                   {"key": "UiDataStorageNodeRawText", "value": [{"ref": 2}, {"ref": 3}]}]},
                 "objects": [
                   {"id": 2, "type": "UiDataStorageNodeRawText", "name": "older", "fields": {"identifier": "older",
                     "proFont": {"constant": {"asset": "fonts/label_font"}}}},
                   {"id": 3, "type": "UiDataStorageNodeRawText", "name": "newer", "fields": {"identifier": "newer",
                     "richTextFont": {"constant": {"asset": "fonts/label_font"}}}}]})");
  auto loaded = engine().GetResources().LoadOrThrow("ui/data/fonts", &platform::TypeOf<UiDataStorageAsset>());
  auto* tree = dynamic_cast<UiDataStorageAsset*>(loaded.get());
  ASSERT_NE(tree, nullptr);
  auto texts = tree->GetSpecificDataStorage<UiDataStorageNodeRawText>();
  // Without this count, an empty result would skip the loop and the test would pass having checked
  // nothing.
  ASSERT_EQ(texts.size(), 2u);
  for (UiDataStorageNodeRawText* text : texts) {
    SCOPED_TRACE(text->identifier);
    // Compares addresses, not values: proFont() must return the very field richTextFont, so a
    // value read under either key is seen through both names.
    EXPECT_EQ(&text->proFont(), &text->richTextFont);
    // Stops here if the key was not read, before the value is asked for.
    ASSERT_TRUE(text->proFont().Assigned());
    EXPECT_TRUE(text->proFont().Value());
  }
}

TEST_F(PanelServicesTest, TheOnboardingLocatorHandsItsComponentOnlyAsItsOwnKind) {
  SceneObject* object = SceneObject::Create("Upgrade");
  auto* image = object->AddComponent<platform::Image>();
  auto* target = object->AddComponent<GuideTarget>();
  // The calls go through the interface because GuideTarget's own GetLinkedComponent() hides the
  // template of the same name in its base; target->GetLinkedComponent<T>() would not compile.
  const IOnboardingObjectLocator& locator = *target;
  EXPECT_EQ(locator.GetLinkedComponent<platform::Image>(), nullptr) << "no component linked yet";
  target->linked = platform::Ref<platform::Component>(image);
  EXPECT_EQ(locator.GetLinkedSceneObject(), object);
  EXPECT_EQ(locator.GetLinkedTransform(), &object->transform());
  EXPECT_EQ(locator.GetLinkedComponent<platform::Image>(), image);
  EXPECT_EQ(locator.GetLinkedComponent<platform::Graphic>(), image) << "a base kind converts";
  // A linked component of the wrong kind throws, whereas an empty link returned null above.
  // Callers can therefore tell nothing linked from wrongly linked.
  EXPECT_THROW(locator.GetLinkedComponent<platform::Button>(), InvalidCastException);
}

TEST_F(PanelServicesTest, TheToolkitButtonsTargetGraphicIsAuthored) {
  // The button's ref 2 names the Image by its id within this same file.
  Files().Add("prefabs/target.prefab.json", R"({ "objects": [ { "id": 1, "name": "Button",
      "components": [ { "id": 2, "type": "Image", "fields": {} },
                      { "id": 3, "type": "Button", "fields": { "targetGraphic": { "ref": 2 } } } ] } ] })");
  auto prefab = engine().GetResources().Load<SceneObject>("prefabs/target");
  ASSERT_TRUE(prefab);
  SceneObject* instance = platform::Instantiate(*prefab);
  auto* button = instance->GetComponent<platform::Button>();
  ASSERT_NE(button, nullptr);
  // The expected image is looked up on the instance. A reference copied as it stands would still
  // point at the prefab's image and fail here.
  EXPECT_EQ(button->targetGraphic.get(), instance->GetComponent<platform::Image>()) << "cloned to the copy's own";
}

}  // namespace
}  // namespace tv::ui::testing
