// The image populators: an image node observed (nothing assigned leaves the
// widget as authored, a change shows at once and only a change, either widget
// kind, the framework's preferred), sequences by real time and by a clamped
// index, raw images, outlines, per-graphic material copies, phase images by
// sibling index, and warm polled frames that allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/lifecycle.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/populators/image_populators.hpp"
#include "ui/populators/tests/text_populators_fixture.hpp"

namespace tv::ui::populators::testing {
namespace {

using platform::AssetRef;
using platform::Color;
using platform::Ref;
using SpriteRef = AssetRef<platform::Sprite>;

// What the populator does to either widget: its sprite, own colour, enabled flag, material and fill.
struct Look {
  // Holds the sprite's width in pixels, not the sprite itself. The tests give their sprites
  // different widths, so a width is enough to tell which one is showing.
  int sprite = 0;
  Color colour;
  bool enabled = true;
  // Compared by address only, so a copy with equal properties would still count as a different
  // material. The pointer owns nothing.
  const platform::Material* material = nullptr;
  float fill = 1;
};

// Sprites are told apart by width throughout: a test makes one with MakeSprite(n) and later
// expects Shown or LookOf to give n back.
class ImagePopulatorsTest : public PopulatorsFixture {
 protected:
  ImagePopulatorsTest() = default;

  // Makes a node and initialises the tree only if it has no manager yet. The first call in a test
  // therefore does the initialising, and nodes asked for later join a tree that is already
  // running.
  template <class T>
  AssetRef<T> Ready(const std::string& id) {
    auto node = Node<T>(id);
    if (!tree->Manager()) InitialiseTree();
    return node;
  }
  // An array of sprites 1, 2, ... count pixels wide: sprite i is i + 1 wide.
  static SpriteArray Sprites(int count) {
    auto array = std::make_shared<std::vector<SpriteRef>>();
    // Widths start at 1, so the width shown is always the frame index plus one: Sprites(6) holds
    // widths 1 to 6, and frame 2 shows as 3.
    for (int i = 0; i < count; ++i) array->push_back(MakeSprite(i + 1));
    return array;
  }
  static int Shown(const platform::Image& image) { return WidthOf(image.sprite()); }
  static int Shown(const TarvolinImage& image) { return WidthOf(image.sprite()); }
  template <class TWidget>
  static Look LookOf(const TWidget& widget) {
    // The qualified call reads the colour held by the Graphic base even if the widget class
    // declares a color() of its own, so both widget kinds are compared on the same value.
    return {WidthOf(widget.sprite()), widget.platform::Graphic::color(), widget.enabled(), widget.materialRef().get(),
            widget.fillAmount()};
  }
};

// ---- image -------------------------------------------------------------------------------

void ExpectLook(const Look& actual, const Look& expected, const char* when) {
  // Non-fatal checks, so one wrong field does not hide the others. The text in when tells which of
  // a test's several calls failed.
  EXPECT_EQ(actual.sprite, expected.sprite) << when;
  EXPECT_EQ(actual.colour, expected.colour) << when;
  EXPECT_EQ(actual.enabled, expected.enabled) << when;
  EXPECT_EQ(actual.material, expected.material) << when;
  EXPECT_FLOAT_EQ(actual.fill, expected.fill) << when;
}

// Each typed test runs once per widget class. Members of the base are reached through this->
// because the base depends on the template parameter and plain names would not be looked up there.
template <class TWidget>
class ImagePopulatorWidgetTest : public ImagePopulatorsTest {
 protected:
  // Start runs in the constructor, so the typed test bodies can make nodes and widgets straight
  // away.
  ImagePopulatorWidgetTest() { Start(); }

  // The widget as authored: a 7-wide sprite, blue, a material of its own, 0.75 filled.
  TWidget& Authored() {
    // Call this before the first Step. The populator falls back on the look it finds at set-up, so
    // values written to the widget later would not count as authored.
    auto& widget = Widget<TWidget>("Image");
    widget.set_sprite(MakeSprite(7));
    widget.set_color(Color::blue);
    widget.set_material(authoredMaterial);
    widget.set_fillAmount(0.75f);
    return widget;
  }
  // Wires the populator by hand before any frame has run. Set-up happens in a later Step and needs
  // both the widget and the node to be there by then.
  UiImagePopulator& Bind(TWidget& widget, const AssetRef<UiDataStorageNodeImage>& node) {
    auto* p = widget.sceneObject().template AddComponent<UiImagePopulator>();
    // The populator has a separate field for each widget kind. Only the one matching TWidget is
    // filled here, so each run of the suite goes through a different field.
    if constexpr (std::is_same_v<TWidget, TarvolinImage>) {
      p->tarvolinImage = Ref<TarvolinImage>(&widget);
    } else {
      p->image = Ref<platform::Image>(&widget);
    }
    p->imageData = node;
    return *p;
  }

  // Two distinct materials, so the pointer comparison in ExpectLook can tell the authored one from
  // the node's.
  AssetRef<platform::Material> authoredMaterial = platform::Material::Create("UI/Authored");
  AssetRef<platform::Material> nodeMaterial = platform::Material::Create("UI/Node");
};

using ImageWidgets = ::testing::Types<platform::Image, TarvolinImage>;
// Runs every TYPED_TEST of this suite twice, once with the platform's Image and once with
// TarvolinImage.
TYPED_TEST_SUITE(ImagePopulatorWidgetTest, ImageWidgets);

TYPED_TEST(ImagePopulatorWidgetTest, ObservesItsNodeAndLeavesTheWidgetAsAuthoredWhileUnassigned) {
  auto node = this->template Ready<UiDataStorageNodeImage>("badge");
  auto& widget = this->Authored();
  UiImagePopulator& p = this->Bind(widget, node);
  // Enabled is expected to be true although Authored never sets it: that is the state the widget
  // starts in.
  const Look authored{7, Color::blue, true, this->authoredMaterial.get(), 0.75f};
  // Set-up has to be over before the checks. Until then an untouched widget would prove nothing
  // about the populator, hence the WasSetup assertion that follows.
  this->Step(2);
  ASSERT_TRUE(p.WasSetup());
  ExpectLook(this->LookOf(widget), authored, "nothing assigned");

  // No Step follows, so the widget can change only if the populator is told of the change
  // directly. The node's flag is the inverse of the widget's: disabled true means enabled false.
  node->disabled.SetValue(true);
  EXPECT_FALSE(widget.enabled()) << "switched off at once, without a frame";
  const SpriteRef next = this->MakeSprite(9);
  node->sprite.SetValue(next);
  node->colour.SetValue(Color::red);
  node->material.SetValue(this->nodeMaterial);
  node->fillAmount.SetValue(0.25f);
  // Enabled stays false because disabled is still set. The other four values arrive all the same,
  // so a widget that is switched off is still kept up to date.
  ExpectLook(this->LookOf(widget), {9, Color::red, false, this->nodeMaterial.get(), 0.25f}, "each change at once");

  // Not polled: what else writes the widget stays until the node changes again.
  widget.set_color(Color::green);
  // Three frames pass and green survives. A populator that wrote its values each frame would have
  // put red back.
  this->Step(3);
  EXPECT_EQ(widget.platform::Graphic::color(), Color::green);
  // Only the fill changes, yet the colour goes from green back to red: any change on the node
  // writes the whole look again, not just the value that changed.
  node->fillAmount.SetValue(0.5f);
  EXPECT_EQ(widget.platform::Graphic::color(), Color::red);

  // Unsetting counts as a change too, so each call writes at once. The fallback is the look kept
  // from set-up, such as fill 0.75, and not the last value shown, 0.5.
  node->sprite.Unset();
  node->colour.Unset();
  node->disabled.Unset();
  node->material.Unset();
  node->fillAmount.Unset();
  ExpectLook(this->LookOf(widget), authored, "unset: back to the authored look");
}

TYPED_TEST(ImagePopulatorWidgetTest, ARegisteredNodeReplacesTheObservedOne) {
  auto first = this->template Ready<UiDataStorageNodeImage>("first");
  auto second = this->template Ready<UiDataStorageNodeImage>("second");
  auto& widget = this->Authored();
  UiImagePopulator& p = this->Bind(widget, first);
  this->Step();
  // Registers after set-up, when the populator is already observing the first node. It must let go
  // of that one as well as take on the new one.
  p.Register(second.get());
  EXPECT_EQ(p.Node(), second.get());
  // The second node has no colour assigned yet, so the widget is still at its authored blue. Red
  // here would mean the first node was still being followed.
  first->colour.SetValue(Color::red);
  EXPECT_EQ(widget.platform::Graphic::color(), Color::blue) << "the old node is no longer observed";
  second->colour.SetValue(Color::green);
  EXPECT_EQ(widget.platform::Graphic::color(), Color::green);
  // Register accepts a general node pointer and checks the kind at run time, so a text node is
  // refused with an exception instead of being bound.
  EXPECT_THROW(p.Register(this->template Ready<UiDataStorageNodeText>("text").get()), InvalidCastException);
}

TEST_F(ImagePopulatorsTest, TakesTheFrameworkImageWhenBothAreSetAndNeedsANodeAndAWidget) {
  Start();
  auto node = Ready<UiDataStorageNodeImage>("badge");
  // Assigned before the populator exists, so no change is raised later. Red can reach the widget
  // only if set-up itself applies the node's current values.
  node->colour.SetValue(Color::red);
  auto& plain = Widget<platform::Image>("Plain");
  // Both widgets sit on one scene object and both fields are filled, which forces the populator to
  // choose between them.
  auto& framework = *plain.sceneObject().AddComponent<TarvolinImage>();
  auto* both = plain.sceneObject().AddComponent<UiImagePopulator>();
  both->image = Ref<platform::Image>(&plain);
  both->tarvolinImage = Ref<TarvolinImage>(&framework);
  both->imageData = node;
  // Each of these two lacks exactly one thing: this one has a widget but no node, the next a node
  // but no widget.
  auto* noNode = plain.sceneObject().AddComponent<UiImagePopulator>();
  noNode->image = Ref<platform::Image>(&plain);
  auto* noWidget = plain.sceneObject().AddComponent<UiImagePopulator>();
  noWidget->imageData = node;
  Step();
  EXPECT_EQ(framework.platform::Graphic::color(), Color::red);
  // White is the colour the plain image started with, since nothing here sets it. It shows that
  // the widget not chosen is left untouched.
  EXPECT_EQ(plain.color(), Color::white);
  for (UiImagePopulator* failed : {noNode, noWidget}) {
    EXPECT_FALSE(failed->WasSetup());
    EXPECT_FALSE(failed->enabled()) << "a populator that cannot work switches itself off";
  }
}

// ---- sequences ---------------------------------------------------------------------------

TEST_F(ImagePopulatorsTest, ASequenceShowsTheFrameOfRealTimeSinceStartUp) {
  Start(0.5);
  // Every frame number below is worked out from this start time, so the test stops here if the
  // clock is off. The value 0.5 is exact in binary, which makes an equality check on a double
  // sound.
  ASSERT_EQ(platform::Time::RealTimeSinceStartUpAsDouble(), 0.5);
  auto node = Ready<UiDataStorageNodeImageSequence>("spinner");
  node->spriteArray.SetValue(Sprites(6));
  node->colour.SetValue(Color::red);
  auto& image = Widget<platform::Image>("Spinner");
  // Width 40 lies outside the array's 1 to 6, so the widget's own sprite cannot be mistaken for a
  // frame of the sequence.
  image.set_sprite(MakeSprite(40));
  auto* p = image.sceneObject().AddComponent<UiImageSequencePopulator>();
  p->image = Ref<platform::Image>(&image);
  p->imageSequenceData = node;  // speed unassigned: 24 frames a second

  Frame(0.5);  // 1.0 s: frame 24, the first sprite
  EXPECT_EQ(Shown(image), 1);
  EXPECT_EQ(image.color(), Color::red);
  // 1.1 times 24 is 26.4, truncated to 26, and 26 modulo 6 is 2, the sprite 3 wide.
  Frame(0.1);  // 1.1 s: frame 26, the third
  EXPECT_EQ(Shown(image), 3);

  platform::Time::SetTimeScale(0);  // real time goes on
  // A new speed applies to all the time since start-up instead of counting on from the frame now
  // shown: 1.35 times 10 is 13.5, truncated to 13, and 13 modulo 6 is 1, the sprite 2 wide.
  node->speed.SetValue(10.0f);
  node->disabled.SetValue(true);
  Frame(0.25);  // 1.35 s: frame 13 of 6, the second
  EXPECT_EQ(Shown(image), 2);
  EXPECT_FALSE(image.enabled());

  node->spriteArray.Unset();  // the default: the widget's own sprite alone
  Frame();
  EXPECT_EQ(Shown(image), 40);
}

TEST_F(ImagePopulatorsTest, SequenceFramesWrapIntoTheArray) {
  struct Case {
    double seconds;
    float speed;
    std::size_t count;
    std::size_t frame;
  };
  // The frame is seconds times speed, truncated and then wrapped into 0 to count - 1. In C++ the
  // remainder of a negative number is negative or zero, so -6 in an array of 5 gives -1 and needs
  // 5 added to reach 4. An empty array gives 0, which the caller must not use as an index.
  const Case cases[] = {
      {1.0, 24, 6, 0},
      {1.1, 24, 6, 2},
      {0.99, 24, 6, 5},  // frame 23, truncated
      {0.0, 24, 6, 0},
      {0.5, -24, 6, 0},   // frame -12
      {0.25, -24, 5, 4},  // frame -6 wraps from the end
      {1e30, 24, 7, 0},   // no whole number fits: the first
      {1.0, std::numeric_limits<float>::quiet_NaN(), 6, 0},
      {1.0, std::numeric_limits<float>::infinity(), 6, 0},
      {1.0, 24, 0, 0},
  };
  for (const Case& c : cases) {
    // FrameAt is static and takes the time as an argument, so these cases need no scene, clock or
    // populator.
    const std::size_t frame = UiImageSequencePopulator::FrameAt(c.seconds, c.speed, c.count);
    // For the enormous time only the range is checked, so any index inside the array passes. The
    // NaN and infinite speeds have ordinary times and take the exact check below.
    if (c.seconds > 1e20) {
      EXPECT_LT(frame, c.count);
    } else {
      EXPECT_EQ(frame, c.frame) << c.seconds << " s at " << c.speed;
    }
  }
}

TEST_F(ImagePopulatorsTest, AManualSequenceClampsItsIndexIntoTheArray) {
  Start();
  auto node = Ready<UiDataStorageNodeImageSequence>("steps");
  auto& image = Widget<platform::Image>("Steps");
  image.set_sprite(MakeSprite(40));
  auto* p = image.sceneObject().AddComponent<UiManualImageSequencePopulator>();
  p->image = Ref<platform::Image>(&image);
  p->imageSequenceData = node;
  // The first frame runs with neither array nor index assigned. The two are then tried one at a
  // time, so each default is seen by itself.
  Step();
  EXPECT_EQ(Shown(image), 40) << "no array: the widget's sprite";
  node->spriteArray.SetValue(Sprites(4));
  Step();
  EXPECT_EQ(Shown(image), 1) << "no index: the first";
  struct Case {
    int index;
    int shown;  // sprite i is i + 1 wide
  };
  // Index 9 of 4 sprites is held at 3 and shows width 4. Wrapping would give 9 modulo 4, which is
  // 1, and show width 2, so this case tells the manual sequence from the timed one. The int limits
  // check that the clamp itself does not overflow.
  for (const Case& c : {Case{2, 3}, Case{9, 4}, Case{-2, 1}, Case{3, 4}, Case{0, 1},
                        Case{std::numeric_limits<int>::min(), 1}, Case{std::numeric_limits<int>::max(), 4}}) {
    node->index.SetValue(c.index);
    Step();
    EXPECT_EQ(Shown(image), c.shown) << "index " << c.index;
  }
  // The node is valid and already working for the other populator, so the missing image is the
  // only reason for this set-up to fail.
  auto* withoutImage = image.sceneObject().AddComponent<UiManualImageSequencePopulator>();
  withoutImage->imageSequenceData = node;
  Step();
  EXPECT_FALSE(withoutImage->WasSetup());
}

// ---- raw image, outline ------------------------------------------------------------------

TEST_F(ImagePopulatorsTest, RawImagesAndOutlinesFollowTheirNodesEveryFrame) {
  Start();
  auto rawNode = Ready<UiDataStorageNodeRawImage>("photo");
  auto outlineNode = Ready<UiDataStorageNodeOutline>("edge");
  auto& raw = Widget<platform::RawImage>("Photo");
  // The two textures differ in size, but the checks compare pointers, so what counts is which
  // object the widget holds.
  const auto authoredTexture = AssetRef<platform::Texture2D>(std::make_shared<platform::Texture2D>(3, 3));
  raw.set_texture(authoredTexture);
  auto& outline = *raw.sceneObject().AddComponent<platform::Outline>();
  outline.set_effectColor(Color::blue);
  auto* rawPopulator = raw.sceneObject().AddComponent<UiRawImagePopulator>();
  rawPopulator->rawImage = Ref<platform::RawImage>(&raw);
  rawPopulator->imageData = rawNode;
  auto* outlinePopulator = raw.sceneObject().AddComponent<UiOutlinePopulator>();
  outlinePopulator->outline = Ref<platform::Outline>(&outline);
  outlinePopulator->outlineData = outlineNode;
  // Both nodes are still unassigned, so this frame must leave the authored texture and colour in
  // place.
  Step();
  EXPECT_EQ(raw.texture(), authoredTexture.get());
  EXPECT_EQ(raw.mainTexture(), authoredTexture.get());
  EXPECT_EQ(outline.effectColor(), Color::blue);

  const auto photo = AssetRef<platform::Texture2D>(std::make_shared<platform::Texture2D>(8, 8));
  rawNode->texture.SetValue(photo);
  outlineNode->colour.SetValue(Color::red);
  EXPECT_EQ(raw.texture(), authoredTexture.get()) << "polled: not before the next frame";
  Step();
  EXPECT_EQ(raw.texture(), photo.get());
  EXPECT_EQ(outline.effectColor(), Color::red);

  // Something else writes the widgets: the next frame puts the node's values back.
  raw.set_texture(authoredTexture);
  // The nodes have not changed since the last frame. Only a populator that writes on every frame,
  // unlike the observing image populator, can undo these two writes.
  outline.set_effectColor(Color::green);
  Step();
  EXPECT_EQ(raw.texture(), photo.get());
  EXPECT_EQ(outline.effectColor(), Color::red);
}

// ---- material ----------------------------------------------------------------------------

TEST_F(ImagePopulatorsTest, EachMaterialPopulatorDrawsWithItsOwnCopy) {
  Start();
  // Both images below are given this one material. Its values are checked again at the end,
  // because a write to it would show on every graphic that uses it.
  auto shared = platform::Material::Create("UI/Tint");
  shared->SetColor("_Color", Color::white);
  shared->SetFloat("_Glow", 0.1f);
  auto tinted = Ready<UiDataStorageNodeMaterial>("tinted");
  tinted->colourShaderValue.resize(2);
  // The shader name is set directly and is separate from the value. An entry may name a property
  // and still have nothing assigned.
  tinted->colourShaderValue[0].shaderName = "_Color";
  tinted->colourShaderValue[0].SetValue(Color::red);
  tinted->colourShaderValue[1].shaderName = "_Edge";  // unassigned: no property is written
  tinted->floatShaderValue.resize(1);
  tinted->floatShaderValue[0].shaderName = "_Glow";
  tinted->floatShaderValue[0].SetValue(0.5f);
  auto untouched = Ready<UiDataStorageNodeMaterial>("untouched");
  untouched->colourShaderValue.resize(1);
  // Named but never given a value, so the copy must keep the white it took from the shared
  // material.
  untouched->colourShaderValue[0].shaderName = "_Color";

  std::vector<UIMaterialPopulator*> populators;
  std::vector<platform::Image*> images;
  for (const auto& node : {tinted, untouched}) {
    auto& image = Widget<platform::Image>(node->identifier);
    image.set_material(shared);
    auto* p = image.sceneObject().AddComponent<UIMaterialPopulator>();
    // The field takes the Graphic base, so the populator is not tied to images.
    p->graphics = Ref<platform::Graphic>(&image);
    p->graphicsData = node;
    populators.push_back(p);
    images.push_back(&image);
  }
  Step();
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(populators[i]->MaterialCopy());
    // The image must draw with exactly the copy its populator reports, and the next check makes
    // sure that this is not the shared material.
    EXPECT_EQ(images[i]->material(), populators[i]->MaterialCopy().get());
    EXPECT_NE(images[i]->material(), shared.get());
  }
  // This reference is read again after the next Step. The new glow of 0.75 showing through it
  // means the same copy is written to, not replaced by a fresh one.
  const platform::Material& tintedCopy = *populators[0]->MaterialCopy();
  EXPECT_EQ(tintedCopy.GetColor("_Color"), Color::red);
  EXPECT_FLOAT_EQ(tintedCopy.GetFloat("_Glow"), 0.5f);
  // An entry without a value must not add its property at all, not even with a default colour.
  EXPECT_FALSE(tintedCopy.HasColor("_Edge"));
  const platform::Material& untouchedCopy = *populators[1]->MaterialCopy();
  EXPECT_EQ(untouchedCopy.shader(), "UI/Tint");
  // Comparing the names as well as the values would also catch a property added by mistake.
  EXPECT_EQ(untouchedCopy.ColorNames(), shared->ColorNames());
  EXPECT_EQ(untouchedCopy.GetColor("_Color"), Color::white);
  EXPECT_FLOAT_EQ(untouchedCopy.GetFloat("_Glow"), 0.1f);
  EXPECT_EQ(shared->GetColor("_Color"), Color::white) << "the shared material is left alone";
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0.1f);

  tinted->floatShaderValue[0].SetValue(0.75f);
  Step();
  EXPECT_FLOAT_EQ(tintedCopy.GetFloat("_Glow"), 0.75f) << "polled";

  // Taken before the destruction, since populators[0] must not be used after it. The handle is
  // still held here, yet it tests false afterwards, so the material was destroyed and not merely
  // released.
  const AssetRef<platform::Material> copy = populators[0]->MaterialCopy();
  platform::DestroyNow(&images[0]->sceneObject());
  Step();
  EXPECT_FALSE(copy) << "the copy is destroyed with its populator";
  EXPECT_TRUE(populators[1]->MaterialCopy());
}

// ---- phase image -------------------------------------------------------------------------

TEST_F(ImagePopulatorsTest, APhaseImageShowsTheStateAtItsTransformsSiblingIndex) {
  Start();
  auto first = Ready<UiDataStorageNodeImage>("first");
  first->sprite.SetValue(MakeSprite(10));
  first->colour.SetValue(Color::red);
  auto second = Ready<UiDataStorageNodeImage>("second");
  second->sprite.SetValue(MakeSprite(20));  // colour unassigned: the widget's at set-up
  platform::SceneObject* row = platform::SceneObject::Create("Row", canvas->transform());
  row->AddComponent<platform::RectTransform>();
  // Five children under one parent give the phase transform a known sibling index from 0 to 4.
  for (int i = 0; i < 5; ++i) platform::SceneObject::Create("Cell " + std::to_string(i), row->transform());
  platform::Transform& phase = *row->transform().GetChild(4);  // the 5th child
  auto& image = *phase.sceneObject().AddComponent<platform::Image>();
  image.set_sprite(MakeSprite(5));
  image.set_color(Color::blue);
  auto* p = phase.sceneObject().AddComponent<UiPhasePopulatorImage>();
  p->image = Ref<platform::Image>(&image);
  p->phaseTransform = Ref<platform::Transform>(&phase);
  // Three states for five positions, so the index has to wrap. The choice is the sibling index
  // modulo the number of states.
  p->stateList.resize(3);
  p->stateList[0].imageData = first;
  p->stateList[1].imageData = second;  // the third state names no node
  Step();
  ASSERT_TRUE(p->WasSetup());
  // 4 modulo 3 is 1, the second state. The pointer is compared, so it must be the list's own entry
  // and not a copy.
  EXPECT_EQ(p->CurrentState(), &p->stateList[1]) << "index 4 of 3 states";
  EXPECT_EQ(Shown(image), 20);
  EXPECT_EQ(image.color(), Color::blue);

  // 3 modulo 3 is 0, the first state. Moving the transform raises nothing the populator hears; it
  // reads the index again on the next frame.
  phase.SetSiblingIndex(3);
  EXPECT_EQ(Shown(image), 20) << "not before the next frame";
  Step();
  EXPECT_EQ(Shown(image), 10);
  EXPECT_EQ(image.color(), Color::red);
  // Index 2 picks the state without a node. Sprite and colour both go back to what was kept at
  // set-up, 5 wide and blue, not to what the previous state left behind.
  phase.SetSiblingIndex(2);
  Step();
  EXPECT_EQ(Shown(image), 5) << "a state without a node: the look at set-up";
  EXPECT_EQ(image.color(), Color::blue);
  phase.SetSiblingIndex(0);
  Step();
  EXPECT_EQ(Shown(image), 10);

  // Without states there is nothing to choose: the populator stays off and the look as it was.
  auto& bare = Widget<platform::Image>("Bare");
  bare.set_sprite(MakeSprite(6));
  bare.set_color(Color::green);
  auto* empty = bare.sceneObject().AddComponent<UiPhasePopulatorImage>();
  empty->image = Ref<platform::Image>(&bare);
  // Image and transform are both given, so the empty state list is the only thing that stops the
  // set-up.
  empty->phaseTransform = Ref<platform::Transform>(&bare.transform());
  Step(2);
  EXPECT_FALSE(empty->WasSetup());
  EXPECT_EQ(empty->CurrentState(), nullptr);
  EXPECT_EQ(Shown(bare), 6);
  EXPECT_EQ(bare.color(), Color::green);
}

// ---- warm frames -------------------------------------------------------------------------

TEST_F(ImagePopulatorsTest, WarmPolledFramesAllocateNothing) {
  Start();
  auto sequence = Ready<UiDataStorageNodeImageSequence>("sequence");
  sequence->spriteArray.SetValue(Sprites(6));
  sequence->colour.SetValue(Color::red);
  // Used by the manual sequence populators only; the timed ones share the node and work out their
  // frame from the clock.
  sequence->index.SetValue(2);
  auto raw = Ready<UiDataStorageNodeRawImage>("raw");
  raw->texture.SetValue(AssetRef<platform::Texture2D>(std::make_shared<platform::Texture2D>(2, 2)));
  auto edge = Ready<UiDataStorageNodeOutline>("edge");
  edge->colour.SetValue(Color::red);
  auto shader = Ready<UiDataStorageNodeMaterial>("shader");
  shader->colourShaderValue.resize(1);
  shader->colourShaderValue[0].shaderName = "_Color";
  shader->colourShaderValue[0].SetValue(Color::red);
  shader->floatShaderValue.resize(1);
  shader->floatShaderValue[0].shaderName = "_Glow";
  shader->floatShaderValue[0].SetValue(0.5f);
  auto look = Ready<UiDataStorageNodeImage>("look");
  look->sprite.SetValue(MakeSprite(3));

  std::vector<UiPopulator*> populators;
  for (int i = 0; i < 4; ++i) {
    auto& image = Widget<platform::Image>("Image " + std::to_string(i));
    platform::SceneObject& o = image.sceneObject();
    // Several populators write the same image here and overwrite each other. That does no harm, as
    // this test checks allocations and not what is shown.
    auto* s = o.AddComponent<UiImageSequencePopulator>();
    s->image = Ref<platform::Image>(&image);
    s->imageSequenceData = sequence;
    auto* m = o.AddComponent<UiManualImageSequencePopulator>();
    m->image = Ref<platform::Image>(&image);
    m->imageSequenceData = sequence;
    auto* material = o.AddComponent<UIMaterialPopulator>();
    material->graphics = Ref<platform::Graphic>(&image);
    material->graphicsData = shader;
    auto* phase = o.AddComponent<UiPhasePopulatorImage>();
    phase->image = Ref<platform::Image>(&image);
    phase->phaseTransform = Ref<platform::Transform>(&o.transform());
    // One state has a node and the other has none. Which of them an image uses depends on its
    // sibling index.
    phase->stateList.resize(2);
    phase->stateList[1].imageData = look;
    auto& rawImage = *platform::SceneObject::Create("Raw", o.transform())->AddComponent<platform::RawImage>();
    auto* r = rawImage.sceneObject().AddComponent<UiRawImagePopulator>();
    r->rawImage = Ref<platform::RawImage>(&rawImage);
    r->imageData = raw;
    auto* outline = rawImage.sceneObject().AddComponent<platform::Outline>();
    auto* e = rawImage.sceneObject().AddComponent<UiOutlinePopulator>();
    e->outline = Ref<platform::Outline>(outline);
    e->outlineData = edge;
    populators.insert(populators.end(), {s, m, material, phase, r, e});
  }
  // Set-up and the first polled frames may allocate, for instance for the material copies, so they
  // are run before counting starts.
  Step(3);
  // A populator that failed its set-up could pass the count simply by doing nothing, so each one
  // must be working first.
  for (UiPopulator* p : populators) ASSERT_TRUE(p->WasSetup()) << p->TypeName();
  // Counting starts here. Anything that allocates, such as building the vector above, has to stay
  // before this line.
  const platform::testing::AllocationScope allocations;
  for (int frame = 0; frame < 5; ++frame) {
    // OnUpdate is called directly instead of through Step, so the count covers the populators' own
    // work and not the rest of the engine's frame.
    for (UiPopulator* p : populators) p->OnUpdate();
  }
  // The total covers 24 populators over 5 frames, 120 updates, so a single allocation in any of
  // them fails the test.
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tv::ui::populators::testing
