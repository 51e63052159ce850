/*
 * Draws text boxes with the immediate-mode GUI, either over the whole screen or just above a
 * projected world point. The full-screen message uses a screen rectangle that is measured once and
 * kept, while the message above an object reads the screen height at each call. The kept rectangle
 * and the replaceable projection are static state, cleared together by one registered callback.
 */
#include "framework/maths/gui_helper.hpp"

#include <optional>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/static_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/immediate_gui.hpp"

namespace tv::framework {

using platform::Rect;
using platform::Vector3;

TV_TYPE(GuiHelper, void, "Tarvolin")
TV_TYPE_END

std::function<Vector3(Vector3)> GuiHelper::mainCameraWorldToScreenPoint;

namespace {

std::optional<Rect>& TakenScreenRect() {
  static std::optional<Rect> rect = [] {
    // Registered from the static's initialiser, so this happens once, on the first call, however
    // often the rectangle is asked for.
    platform::StaticState::Register([] {
      TakenScreenRect().reset();
      GuiHelper::mainCameraWorldToScreenPoint = nullptr;
    });
    return std::optional<Rect>();
  }();
  return rect;
}

}  // namespace

Rect GuiHelper::screenRect() {
  std::optional<Rect>& rect = TakenScreenRect();
  // A change of screen size after the first use is not seen until the callback has emptied the
  // rectangle.
  if (!rect) {
    const auto& screen = platform::Engine::Current().Device().Screen();
    rect = Rect(0, 0, float(screen.Width()), float(screen.Height()));
  }
  return *rect;
}

void GuiHelper::RenderGuiFullscreenMessage(const std::string& message, int fontSize) {
  platform::GuiStyle style = platform::Gui::skin().box;
  style.fontSize = fontSize;
  style.alignment = platform::TextAnchor::MiddleCenter;
  style.normalTextColour = platform::Color::white;
  platform::Gui::Box(screenRect(), message, style);
}

void GuiHelper::RenderGuiMessageAboveObject(const std::string& text, Vector3 objectWorldPosition) {
  // Copied first: the projection must not vanish while it runs.
  const auto project = mainCameraWorldToScreenPoint;
  // A projection that has been set wins, and no camera is then looked up or needed.
  if (project) return RenderGuiMessageAboveObject(text, objectWorldPosition, project);
  const platform::Camera* camera = platform::Camera::main();
  if (camera == nullptr) throw InvalidOperationException("A message above an object needs a main camera.");
  // The lambda holds a bare camera pointer, which is enough because it is called before this
  // statement ends.
  RenderGuiMessageAboveObject(text, objectWorldPosition,
                              [camera](Vector3 world) { return camera->WorldToScreenPoint(world); });
}

void GuiHelper::RenderGuiMessageAboveObject(const std::string& text, Vector3 objectWorldPosition,
                                            const std::function<Vector3(Vector3)>& worldToScreenPoint) {
  platform::GuiStyle style = platform::Gui::skin().box;
  const platform::GuiContent content(text);
  const platform::Vector2 size = style.CalcSize(content);
  const Vector3 point = worldToScreenPoint(objectWorldPosition);
  const float screenHeight = float(platform::Engine::Current().Device().Screen().Height());
  // Screen y runs up and GUI y runs down, so y is flipped and the box height taken off. On a
  // screen 1080 high, a point at (500, 300) with a 100 by 20 box gives x 450 and y 760, so the
  // bottom edge is at 780, which is 1080 - 300.
  const Rect box(point.x - size.x * 0.5f, screenHeight - point.y - size.y, size.x, size.y);
  style.alignment = platform::TextAnchor::UpperLeft;
  style.normalTextColour = platform::Color::white;
  platform::Gui::Box(box, content, style);
}

}  // namespace tv::framework
