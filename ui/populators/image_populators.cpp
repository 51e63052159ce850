/*
 * Carries values from data nodes into image, outline and material graphics. For the populators
 * that take a node, Register binds it; before set-up it does no more than store it. Setup then
 * pairs node values with fallbacks read from the widget, and Refresh writes the results back, so
 * the fallbacks have to be read before the first write. UiImagePopulator refreshes on change
 * events and must unhook them before its values are replaced, while the others rely on repeated
 * Refresh calls. The material populator instead writes into a material copy it owns, and the phase
 * populator chooses among several nodes by sibling index.
 */
#include "ui/populators/image_populators.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "framework/root/hierarchy_helper.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/time.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

// The field lists name the widget, transform and node references. The value objects that set-up
// builds are left out, since they are derived from those references.
TV_TYPE(UiImagePopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(image)
  TV_FIELD(tarvolinImage)
  TV_FIELD(imageData)
TV_TYPE_END

TV_TYPE(UiImageSequencePopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(image)
  TV_FIELD(tarvolinImage)
  TV_FIELD(imageSequenceData)
TV_TYPE_END

TV_TYPE(UiManualImageSequencePopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(image)
  TV_FIELD(imageSequenceData)
TV_TYPE_END

TV_TYPE(UiRawImagePopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(rawImage)
  TV_FIELD(imageData)
TV_TYPE_END

TV_TYPE(UiOutlinePopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(outline)
  TV_FIELD(outlineData)
TV_TYPE_END

TV_TYPE(UIMaterialPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(graphics)
  TV_FIELD(graphicsData)
TV_TYPE_END

TV_TYPE(UiPhasePopulatorImage::State, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(UiPhasePopulatorImage))
  TV_FIELD(imageData)
TV_TYPE_END

TV_TYPE(UiPhasePopulatorImage, UiPopulator, "Tarvolin.UI")
  TV_FIELD(image)
  TV_FIELD(tarvolinImage)
  TV_FIELD(phaseTransform)
  TV_FIELD(stateList)
TV_TYPE_END

// ---- either image widget ---------------------------------------------------------------

ImageWidget::ImageWidget(const platform::Ref<platform::Image>& image,
                         const platform::Ref<TarvolinImage>& tarvolinImage) {
  // Just one reference is stored, and the framework's widget wins when both are given. The other
  // stays empty, so if the chosen widget goes away the accessors find nothing and do not switch to
  // the other one.
  if (tarvolinImage) {
    tarvolinImage_ = tarvolinImage;
  } else {
    image_ = image;
  }
}

// Null when no widget was given or the chosen one is gone. The colour, enabled and material
// accessors go through here, so they need no knowledge of which kind is in use.
platform::Graphic* ImageWidget::Graphic() const {
  if (TarvolinImage* t = tarvolinImage_.get()) return t;
  return image_.get();
}

platform::AssetRef<platform::Sprite> ImageWidget::Sprite() const {
  if (TarvolinImage* t = tarvolinImage_.get()) return t->m_Sprite;
  if (platform::Image* i = image_.get()) return i->spriteRef();
  return {};
}

void ImageWidget::SetSprite(const platform::AssetRef<platform::Sprite>& sprite) const {
  if (TarvolinImage* t = tarvolinImage_.get()) {
    t->set_sprite(sprite);
  } else if (platform::Image* i = image_.get()) {
    i->set_sprite(sprite);
  }
}

platform::Color ImageWidget::Colour() const {
  platform::Graphic* g = Graphic();
  // The qualified call skips virtual dispatch, so a colour reported by a derived widget cannot be
  // captured as the fallback. White stands in when there is no widget.
  return g ? g->platform::Graphic::color() : platform::Color::white;
}

void ImageWidget::SetColour(const platform::Color& colour) const {
  if (platform::Graphic* g = Graphic()) g->set_color(colour);
}

// A missing widget counts as disabled. The populators check the widget before they read this as a
// fallback, so that answer never becomes a default.
bool ImageWidget::Enabled() const {
  platform::Graphic* g = Graphic();
  return g != nullptr && g->enabled();
}

void ImageWidget::SetEnabled(bool enabled) const {
  // Writes only on a difference, so a populator that refreshes repeatedly does not call the setter
  // again for an unchanged state.
  if (platform::Graphic* g = Graphic(); g != nullptr && g->enabled() != enabled) g->set_enabled(enabled);
}

platform::AssetRef<platform::Material> ImageWidget::Material() const {
  platform::Graphic* g = Graphic();
  return g ? g->materialRef() : platform::AssetRef<platform::Material>();
}

void ImageWidget::SetMaterial(const platform::AssetRef<platform::Material>& material) const {
  if (platform::Graphic* g = Graphic()) g->set_material(material);
}

// Without a widget the answer is 1.
float ImageWidget::FillAmount() const {
  if (TarvolinImage* t = tarvolinImage_.get()) return t->fillAmount();
  if (platform::Image* i = image_.get()) return i->fillAmount();
  return 1;
}

void ImageWidget::SetFillAmount(float fillAmount) const {
  if (TarvolinImage* t = tarvolinImage_.get()) {
    t->set_fillAmount(fillAmount);
  } else if (platform::Image* i = image_.get()) {
    i->set_fillAmount(fillAmount);
  }
}

namespace {

using SpriteRef = platform::AssetRef<platform::Sprite>;
using MaterialRef = platform::AssetRef<platform::Material>;

// A one-element array of the widget's sprite: what a sequence shows unassigned.
SpriteArray SingleSprite(const ImageWidget& widget) {
  // The arguments are a count and a value, giving one element. With a length of 1 both the timed
  // and the manual sequence always land on element 0, so the widget keeps its sprite whatever the
  // speed or index.
  return std::make_shared<std::vector<SpriteRef>>(1, widget.Sprite());
}

}  // namespace

// ---- image -----------------------------------------------------------------------------

UiImagePopulator::~UiImagePopulator() = default;

// The new node is bound into a local first. If BindNode throws, the current node, values and
// subscriptions are still intact.
void UiImagePopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeImage> next = BindNode<UiDataStorageNodeImage>(node);
  if (!WasSetup()) {
    imageData = std::move(next);
    return;
  }
  // Has to run while the old value objects exist, because it dereferences each of them to remove
  // the handlers.
  UnregisterObservers();
  imageData = std::move(next);
  // The widget references are public and may have changed since set-up, so the choice is made
  // again.
  widget_ = ImageWidget(image, tarvolinImage);
  if (!imageData || !widget_) {
    // The five values are created and cleared together. Refresh and RegisterObservers test only
    // sprite and take it to stand for all of them, so none may be reset alone.
    sprite.reset();
    colour.reset();
    disabled.reset();
    material.reset();
    fillAmount.reset();
    return;
  }
  // The order matters: observers attach to the objects Initialise makes, and the explicit Refresh
  // shows the new node at once instead of waiting for its next change.
  Initialise();
  RegisterObservers();
  Refresh();
}

// Returns false and builds no values when the node or the widget is missing. Hooking the events is
// left to RegisterObservers.
bool UiImagePopulator::Setup() {
  widget_ = ImageWidget(image, tarvolinImage);
  if (!imageData || !widget_) return false;
  Initialise();
  return true;
}

// Reads the fallbacks from the widget as it is now, so it must come before Refresh writes to it.
// Callers have already checked both the node and the widget.
void UiImagePopulator::Initialise() {
  UiDataStorageNodeImage& node = *imageData;
  sprite = std::make_unique<SpriteValue>(node.sprite, widget_.Sprite());
  colour = std::make_unique<ColourValue>(node.colour, widget_.Colour());
  // The node stores the opposite of the widget's flag. An enabled widget gives a fallback of
  // false, which Refresh inverts again to true.
  disabled = std::make_unique<BooleanValue>(node.disabled, !widget_.Enabled());
  material = std::make_unique<MaterialValue>(node.material, widget_.Material());
  fillAmount = std::make_unique<FloatValue>(node.fillAmount, widget_.FillAmount());
}

// The flag makes a second call harmless, since otherwise each handler would be added twice and
// every change would refresh twice.
void UiImagePopulator::RegisterObservers() {
  if (observing_ || !sprite) return;
  sprite->onDataValueChanged() +=
      platform::Delegate<void(SpriteRef, SpriteRef)>(this, &UiImagePopulator::OnSpriteChanged);
  RegisterForObservation(*colour);
  RegisterForObservation(*disabled);
  material->onDataValueChanged() +=
      platform::Delegate<void(MaterialRef, MaterialRef)>(this, &UiImagePopulator::OnMaterialChanged);
  RegisterForObservation(*fillAmount);
  // An unset value reads as an empty one while its change is raised: show the default once it is gone.
  ForEachValueUnset(
      [this](platform::Event<>& unset) { unset += platform::Delegate<void()>(this, &UiImagePopulator::OnValueUnset); });
  observing_ = true;
}

// Undoes RegisterObservers step by step. Each delegate is built again from the same object and
// method, so a handler changed there must be changed here as well.
void UiImagePopulator::UnregisterObservers() {
  if (!observing_) return;
  observing_ = false;
  ForEachValueUnset(
      [this](platform::Event<>& unset) { unset -= platform::Delegate<void()>(this, &UiImagePopulator::OnValueUnset); });
  UnregisterForObservation(*fillAmount);
  material->onDataValueChanged() -=
      platform::Delegate<void(MaterialRef, MaterialRef)>(this, &UiImagePopulator::OnMaterialChanged);
  UnregisterForObservation(*disabled);
  UnregisterForObservation(*colour);
  sprite->onDataValueChanged() -=
      platform::Delegate<void(SpriteRef, SpriteRef)>(this, &UiImagePopulator::OnSpriteChanged);
}

// Shared by hooking and unhooking, so both cover the same set of values. All five must exist when
// it is called, and a new value needs a line here.
template <class F>
void UiImagePopulator::ForEachValueUnset(F&& visit) {
  visit(sprite->onDataValueUnset());
  visit(colour->onDataValueUnset());
  visit(disabled->onDataValueUnset());
  visit(material->onDataValueUnset());
  visit(fillAmount->onDataValueUnset());
}

void UiImagePopulator::OnValueUnset() { Refresh(); }

void UiImagePopulator::OnSpriteChanged(const SpriteRef&, const SpriteRef&) { Refresh(); }
void UiImagePopulator::OnMaterialChanged(const MaterialRef&, const MaterialRef&) { Refresh(); }

// Rewrites all five properties whichever one changed, so every handler can lead here without
// saying what it saw.
void UiImagePopulator::Refresh() {
  if (!sprite || !widget_) return;
  widget_.SetSprite(sprite->ValueReference());
  widget_.SetColour(colour->Value());
  widget_.SetEnabled(!disabled->Value());
  widget_.SetMaterial(material->ValueReference());
  widget_.SetFillAmount(fillAmount->Value());
}

// Reads the node directly and not the value objects, so it works without set-up having run. It
// writes to override members and leaves the widget's own sprite and colour alone.
void UiImagePopulator::OnEditorRefresh() {
  UiDataStorageNodeImage* node = imageData.get();
  if (node == nullptr) return;
  const bool spriteAssigned = node->sprite.Assigned();
  const SpriteRef assignedSprite = spriteAssigned ? node->sprite.Value() : SpriteRef();
  if (TarvolinImage* t = tarvolinImage.get()) {
    t->set_overrideSprite(assignedSprite);
    // Tells two empty cases apart. A node that assigns an empty sprite sets this flag, while a
    // node that assigns nothing leaves it false; the override sprite itself is empty in both.
    t->set_overrideEmptySprite(spriteAssigned && !assignedSprite);
    t->set_overrideColour(node->colour.Assigned() ? std::optional<platform::Color>(node->colour.Value())
                                                  : std::nullopt);
    t->set_overrideMaterial(node->material.Assigned() ? node->material.Value() : MaterialRef());
  } else if (platform::Image* i = image.get()) {
    i->set_overrideSprite(assignedSprite);
  }
}

// ---- image sequence --------------------------------------------------------------------

UiImageSequencePopulator::~UiImageSequencePopulator() = default;

// At 2.6 seconds, 24 frames per second and 10 sprites, 62.4 is cut to 62, which wraps to frame 2.
std::size_t UiImageSequencePopulator::FrameAt(double seconds, float framesPerSecond, std::size_t count) {
  if (count == 0) return 0;
  const double frames = std::trunc(seconds * static_cast<double>(framesPerSecond));
  // Infinity and NaN must stop here: fmod would give NaN, and converting that to an integer is
  // undefined.
  if (!std::isfinite(frames)) return 0;
  double wrapped = std::fmod(frames, static_cast<double>(count));
  // fmod keeps the sign of its first argument. At 0.1 seconds and -24 frames per second, -2.4 is
  // cut to -2, and adding a count of 10 gives frame 8.
  if (wrapped < 0) wrapped += static_cast<double>(count);
  // The bound matters only for counts too large for a double to hold exactly, where rounding could
  // reach count itself.
  return std::min(static_cast<std::size_t>(wrapped), count - 1);
}

// No handlers need removing here, and nothing is written to the widget: a new node's values appear
// at the next Refresh.
void UiImageSequencePopulator::Register(UiDataStorageNode* node) {
  imageSequenceData = BindNode<UiDataStorageNodeImageSequence>(node);
  if (!WasSetup()) return;
  widget_ = ImageWidget(image, tarvolinImage);
  if (imageSequenceData && widget_) {
    Initialise();
  } else {
    // With the values gone Refresh returns early, so the widget keeps what it last showed.
    spriteArray.reset();
    colour.reset();
    disabled.reset();
    speed.reset();
  }
}

bool UiImageSequencePopulator::Setup() {
  widget_ = ImageWidget(image, tarvolinImage);
  if (!imageSequenceData || !widget_) return false;
  Initialise();
  return true;
}

void UiImageSequencePopulator::Initialise() {
  UiDataStorageNodeImageSequence& node = *imageSequenceData;
  spriteArray = std::make_unique<SpriteArrayValue>(node.spriteArray, SingleSprite(widget_));
  colour = std::make_unique<ColourValue>(node.colour, widget_.Colour());
  disabled = std::make_unique<BooleanValue>(node.disabled, !widget_.Enabled());
  // The widget has no speed to read, so the fallback is the class constant.
  speed = std::make_unique<FloatValue>(node.speed, kDefaultSpeed);
}

void UiImageSequencePopulator::Refresh() {
  if (!spriteArray || !widget_) return;
  // An empty array shows nothing new: the last sprite stays.
  if (const SpriteArray& array = spriteArray->ValueReference(); array && !array->empty()) {
    // The frame comes from the clock and not from a counter, so missed refreshes do not slow the
    // sequence, and sequences of equal speed and length stay in step. A change of speed can jump:
    // at 10 seconds with 7 sprites, 24 gives frame 2 and 25 gives frame 5.
    const double seconds = platform::Time::RealTimeSinceStartUpAsDouble();
    widget_.SetSprite((*array)[FrameAt(seconds, speed->Value(), array->size())]);
  }
  widget_.SetColour(colour->Value());
  widget_.SetEnabled(!disabled->Value());
}

// ---- manual image sequence -------------------------------------------------------------

UiManualImageSequencePopulator::~UiManualImageSequencePopulator() = default;

// Follows the timed sequence's Register, but tests image directly because this populator takes
// only the toolkit's widget.
void UiManualImageSequencePopulator::Register(UiDataStorageNode* node) {
  imageSequenceData = BindNode<UiDataStorageNodeImageSequence>(node);
  if (!WasSetup()) return;
  if (imageSequenceData && image) {
    Initialise();
  } else {
    spriteArray.reset();
    colour.reset();
    disabled.reset();
    index.reset();
  }
}

bool UiManualImageSequencePopulator::Setup() {
  if (!imageSequenceData || !image) return false;
  Initialise();
  return true;
}

void UiManualImageSequencePopulator::Initialise() {
  UiDataStorageNodeImageSequence& node = *imageSequenceData;
  // A temporary wrapper used just to read the fallbacks. Refresh writes to the image itself.
  const ImageWidget widget(image, platform::Ref<TarvolinImage>());
  spriteArray = std::make_unique<SpriteArrayValue>(node.spriteArray, SingleSprite(widget));
  colour = std::make_unique<ColourValue>(node.colour, widget.Colour());
  disabled = std::make_unique<BooleanValue>(node.disabled, !widget.Enabled());
  index = std::make_unique<IntegerValue>(node.index, 0);
}

void UiManualImageSequencePopulator::Refresh() {
  platform::Image* widget = image.get();
  if (widget == nullptr || !spriteArray) return;
  // An index outside the array shows its nearest end.
  if (const SpriteArray& array = spriteArray->ValueReference(); array && !array->empty()) {
    // The cap comes before the cast so that last cannot turn negative, which would give clamp a
    // lower bound above its upper one. With 4 sprites last is 3, so index 9 shows sprite 3 and
    // index -2 shows sprite 0.
    const std::int32_t last = static_cast<std::int32_t>(std::min<std::size_t>(array->size() - 1, INT32_MAX));
    widget->set_sprite((*array)[static_cast<std::size_t>(std::clamp(index->Value(), 0, last))]);
  }
  widget->set_color(colour->Value());
  const bool enabled = !disabled->Value();
  if (widget->enabled() != enabled) widget->set_enabled(enabled);
}

// ---- raw image -------------------------------------------------------------------------

UiRawImagePopulator::~UiRawImagePopulator() = default;

// After set-up the value is rebuilt over the new node, with the texture the widget holds at that
// moment as its fallback. Without a node or widget it is cleared, which turns Refresh into a
// no-op.
void UiRawImagePopulator::Register(UiDataStorageNode* node) {
  imageData = BindNode<UiDataStorageNodeRawImage>(node);
  if (!WasSetup()) return;
  if (imageData && rawImage) {
    texture = std::make_unique<TextureValue>(imageData->texture, rawImage->textureRef());
  } else {
    texture.reset();
  }
}

bool UiRawImagePopulator::Setup() {
  if (!imageData || !rawImage) return false;
  texture = std::make_unique<TextureValue>(imageData->texture, rawImage->textureRef());
  return true;
}

void UiRawImagePopulator::Refresh() {
  platform::RawImage* widget = rawImage.get();
  if (widget == nullptr || !texture) return;
  widget->set_texture(texture->ValueReference());
}

// ---- outline ---------------------------------------------------------------------------

UiOutlinePopulator::~UiOutlinePopulator() = default;

// Works like the raw image's Register, with the outline's present effect colour as the fallback.
void UiOutlinePopulator::Register(UiDataStorageNode* node) {
  outlineData = BindNode<UiDataStorageNodeOutline>(node);
  if (!WasSetup()) return;
  if (outlineData && outline) {
    colorValue = std::make_unique<ColourValue>(outlineData->colour, outline->effectColor());
  } else {
    colorValue.reset();
  }
}

bool UiOutlinePopulator::Setup() {
  if (!outlineData || !outline) return false;
  colorValue = std::make_unique<ColourValue>(outlineData->colour, outline->effectColor());
  return true;
}

void UiOutlinePopulator::Refresh() {
  platform::Outline* effect = outline.get();
  if (effect == nullptr || !colorValue) return;
  effect->set_effectColor(colorValue->Value());
}

// ---- material --------------------------------------------------------------------------

UIMaterialPopulator::~UIMaterialPopulator() = default;

// Only the reference changes, even after set-up, because Refresh reads the node's lists directly
// and there are no value objects to rebuild.
void UIMaterialPopulator::Register(UiDataStorageNode* node) {
  graphicsData = BindNode<UiDataStorageNodeMaterial>(node);
}

// Each check comes before the graphic is touched, so a failed set-up leaves it drawing with its
// existing material.
bool UIMaterialPopulator::Setup() {
  platform::Graphic* graphic = graphics.get();
  if (graphic == nullptr || !graphicsData) return false;
  platform::Material* shared = graphic->material();
  if (shared == nullptr) return false;
  materialCopy_ = platform::Material::Copy(*shared);
  graphic->set_material(materialCopy_);
  return true;
}

void UIMaterialPopulator::Refresh() {
  platform::Material* copy = materialCopy_.get();
  UiDataStorageNodeMaterial* node = graphicsData.get();
  if (copy == nullptr || node == nullptr) return;
  // Unassigned entries are skipped, so the copy keeps the number or colour it took from the source
  // material under that shader name.
  for (const UiDataStorageNode::ColourShaderValue& value : node->colourShaderValue) {
    if (value.Assigned()) copy->SetColor(value.shaderName, value.ValueReference());
  }
  for (const UiDataStorageNode::FloatShaderValue& value : node->floatShaderValue) {
    if (value.Assigned()) copy->SetFloat(value.shaderName, value.ValueReference());
  }
}

void UIMaterialPopulator::Shutdown() {
  // Destroy needs the pointer, so it comes before the reference is dropped. Once that is empty,
  // Refresh does nothing.
  framework::HierarchyHelper::Destroy(materialCopy_.get());
  materialCopy_.reset();
}

// ---- phase image -----------------------------------------------------------------------

UiPhasePopulatorImage::~UiPhasePopulatorImage() = default;

// The index wraps, so with 3 states a sibling index of 5 picks state 2. The empty check also
// prevents a division by zero. The pointer leads into stateList and holds only until that list is
// changed.
const UiPhasePopulatorImage::State* UiPhasePopulatorImage::CurrentState() const {
  platform::Transform* transform = phaseTransform.get();
  if (transform == nullptr || stateList.empty()) return nullptr;
  return &stateList[transform->GetSiblingIndex() % stateList.size()];
}

bool UiPhasePopulatorImage::Setup() {
  widget_ = ImageWidget(image, tarvolinImage);
  if (!phaseTransform || !widget_ || stateList.empty()) return false;
  // Taken once, before any Refresh writes to the widget. These serve both as fallbacks for
  // unassigned node values and as the look of states that have no node.
  setupSprite_ = widget_.Sprite();
  setupColour_ = widget_.Colour();
  for (State& state : stateList) {
    // A state without a node keeps null values, which Refresh takes as the sign to show the set-up
    // look.
    if (UiDataStorageNodeImage* node = state.imageData.get()) {
      state.sprite = std::make_shared<SpriteValue>(node->sprite, setupSprite_);
      state.colour = std::make_shared<ColourValue>(node->colour, setupColour_);
    }
  }
  return true;
}

// Looks the state up again on each call, so moving the transform among its siblings shows at the
// next Refresh without any event.
void UiPhasePopulatorImage::Refresh() {
  if (!widget_) return;
  const State* state = CurrentState();
  if (state != nullptr && state->sprite && state->colour) {
    widget_.SetSprite(state->sprite->ValueReference());
    widget_.SetColour(state->colour->Value());
  } else {
    widget_.SetSprite(setupSprite_);
    widget_.SetColour(setupColour_);
  }
}

void UiPhasePopulatorImage::OnEditorRefresh() {
  TarvolinImage* t = tarvolinImage.get();
  if (t == nullptr) return;
  const State* state = CurrentState();
  UiDataStorageNodeImage* node = state ? state->imageData.get() : nullptr;
  // Clears both overrides when no state or node applies, so the preview of an earlier state does
  // not linger.
  if (node == nullptr) {
    t->set_overrideSprite(SpriteRef());
    t->set_overrideColour(std::nullopt);
    return;
  }
  t->set_overrideSprite(node->sprite.Assigned() ? node->sprite.Value() : SpriteRef());
  t->set_overrideColour(node->colour.Assigned() ? std::optional<platform::Color>(node->colour.Value()) : std::nullopt);
}

}  // namespace tv::ui::populators
