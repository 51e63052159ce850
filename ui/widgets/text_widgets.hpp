// The framework's text widgets: a group of fonts made for different sizes,
// a text that picks from such a group the font and the largest size that let
// it fit its rectangle, a rich text that can mirror another one, render with
// an override material and measure its height at a width, and the two scaled
// texts whose sizes follow a reference rectangle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/objects/framework_data_object.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "platform/render/material.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/rich_text.hpp"
#include "platform/uikit/text.hpp"
#include "platform/uikit/text_generator.hpp"
#include "ui/widgets/layout_elements.hpp"

namespace tv::ui {

// Fonts in ascending order of the size each is made for; at least one.
class FontGroup : public framework::FrameworkDataObject {
  TV_REFLECTABLE(FontGroup);

 public:
  FontGroup() = default;

  std::vector<platform::AssetRef<platform::Font>> fontsBySize;

  platform::Font* smallestFont() const { return fontsBySize.front().get(); }
  platform::Font* largestFont() const { return fontsBySize.back().get(); }
  const std::vector<platform::AssetRef<platform::Font>>& fonts() const { return fontsBySize; }

  // The smallest font made for `size` or more; the largest when none is.
  platform::AssetRef<platform::Font> GetBestFontForSize(int size) const;
};

class TextElement : public platform::Text {
  TV_REFLECTABLE(TextElement);

 public:
  TextElement() = default;

  platform::AssetRef<FontGroup> bestFitFontGroup;

  void set_text(std::string value) override;
  // Measured with the initial font at the initial size: layout sees the authored size.
  float preferredWidth() const override;
  float preferredHeight() const override;

  bool EnsureInitialised();
  void UpdateInitialFont();
  void RefreshBestFit(const std::string& text);
  void RefreshBestFit(platform::TextGenerator& generator, const std::string& text);
  platform::AssetRef<platform::Font> FindBestFont(platform::TextGenerator& generator, const std::string& text,
                                                  platform::Vector2 extents);
  int FindLargestFontSizeFittingBounds(platform::TextGenerator& generator, const platform::AssetRef<platform::Font>& font,
                                       int minFontSize, int maxFontSize, const std::string& text,
                                       platform::Vector2 extents);
  // 1: does not fit; -1: fits (never 0).
  int CompareFontToExtents(platform::TextGenerator& generator, const platform::AssetRef<platform::Font>& font, int size,
                           const std::string& text, platform::Vector2 extents);
  platform::TextGenerationSettings GetGenerationSettings(const platform::AssetRef<platform::Font>& font, int size,
                                                         platform::Vector2 extents) const;
  using platform::Text::GetGenerationSettings;

  const platform::AssetRef<platform::Font>& initialFont() const { return initialFont_; }
  int initialFontSize() const { return initialFontSize_; }
  const platform::TextGenerator* cachedTextGeneratorForBestFit() const { return cachedTextGeneratorForBestFit_.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnRectChanged() override;
  void OnTransformParentChanged() override;

 private:
  void RefitIfReady();

  std::unique_ptr<platform::TextGenerator> cachedTextGeneratorForBestFit_;
  platform::AssetRef<platform::Font> initialFont_;
  int initialFontSize_ = 0;
};

class TarvolinRichText : public platform::RichTextLabel {
  TV_REFLECTABLE(TarvolinRichText);

 public:
  TarvolinRichText() = default;

  platform::Ref<TarvolinRichText> mirrorText;
  platform::Event<> OnLayoutDirty;

  void SetOverrideMaterial(platform::Material* material);
  platform::Material* overrideMaterial() const { return overrideMaterial_.get(); }
  // A font drawn instead of the authored one while set; none brings back the
  // font the text had when the override began.
  platform::RichTextFont* overrideFontAsset() const { return overrideFontAsset_.get(); }
  void set_overrideFontAsset(platform::AssetRef<platform::RichTextFont> font);
  // A colour drawn instead of the authored one while set.
  const std::optional<platform::Color>& overrideFontColour() const { return overrideFontColour_; }
  void set_overrideFontColour(std::optional<platform::Color> colour);
  // A text an editing tool previews in place of the authored one; the label
  // keeps and lays out its own text.
  const std::optional<std::string>& overrideText() const { return overrideText_; }
  void set_overrideText(std::optional<std::string> value) { overrideText_ = std::move(value); }
  // The override colour while set, else the authored one.
  platform::Color color() const override;
  // What the base would render with.
  platform::Material* OriginalMaterial() const { return platform::RichTextLabel::materialForRendering(); }
  platform::Material* materialForRendering() const override;

  void Mirror();
  // The height the text needs in a container `width` wide.
  float GetPreferredHeight(float width);

  void SetLayoutDirty() override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Material> overrideMaterial_;
  platform::AssetRef<platform::RichTextFont> overrideFontAsset_;
  platform::AssetRef<platform::RichTextFont> fontBeforeOverride_;
  std::optional<platform::Color> overrideFontColour_;
  std::optional<std::string> overrideText_;
  platform::Ref<TarvolinRichText> subscribedTo_;
};

class ScaledText : public platform::Text {
  TV_REFLECTABLE(ScaledText);

 public:
  using Mode = ScaleMode;
  ScaledText() = default;

  platform::Ref<platform::RectTransform> referenceTransform;
  Mode mode = Mode::Unscaled;
  float targetSize = 1;
  int targetFontSize = 14;

  float Scale() const;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
};

class ScaledRichText : public TarvolinRichText, public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(ScaledRichText);

 public:
  using Mode = ScaleMode;
  ScaledRichText() = default;

  platform::Ref<platform::RectTransform> referenceTransform;
  Mode mode = Mode::Unscaled;
  float targetSize = 1;
  float targetFontSize = 0;
  float targetFontMinimumSize = 0;
  float targetFontMaximumSize = 0;

  float Scale() const;
  void OnBeforeSave() override {}
  void OnAfterLoad() override;

 protected:
  void OnPreGenerateMesh() override;
};

}  // namespace tv::ui
