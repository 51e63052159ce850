// Two immediate-mode debug messages, drawn from a behaviour's GUI hook: one over
// the whole screen, one just above a point in the world.
#pragma once

#include <functional>
#include <string>

#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class GuiHelper {
  TV_REFLECTABLE(GuiHelper);

 public:
  GuiHelper() = delete;

  // (0, 0, screen width, screen height) in pixels, taken on first use and kept (each
  // engine starts afresh).
  static platform::Rect screenRect();

  // The skin's box style at the given font size, text centred both ways in white,
  // covering the screen.
  static void RenderGuiFullscreenMessage(const std::string& message, int fontSize);
  // A box of the size the box style needs for the text, centred on the point's
  // screen x with its bottom edge on the point (GUI y runs down from the top); text
  // at the upper left in white. The point is projected by the main camera.
  static void RenderGuiMessageAboveObject(const std::string& text, platform::Vector3 objectWorldPosition);
  // The same with the projection given: world position to screen point (pixels,
  // origin bottom left).
  static void RenderGuiMessageAboveObject(const std::string& text, platform::Vector3 objectWorldPosition,
                                          const std::function<platform::Vector3(platform::Vector3)>& worldToScreenPoint);

  // A world-to-screen projection to use in place of the scene's main camera. With
  // neither, the message above an object cannot be placed: the two-argument form
  // raises InvalidOperationException.
  static std::function<platform::Vector3(platform::Vector3)> mainCameraWorldToScreenPoint;
};

}  // namespace tv::framework
