// What the toolkit keeps per engine: the live event systems, raycasters and
// screen-space root canvases, and the two frame hooks it adds on first use
// (input processing in the input phase, canvases following the screen in the
// canvas phase). Lists keep the order things were enabled in. The screen size
// is kept here, told by the screen when it changes: asking the device every
// frame would journal every question.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.hpp"

namespace tv::platform {

class Canvas;
class EventSystem;
class StandardRaycaster;

class UiToolkitState final : public EngineService {
 public:
  static UiToolkitState& Of(Engine& engine);
  // None without an engine.
  static UiToolkitState* Current();

  explicit UiToolkitState(Engine& engine);
  ~UiToolkitState() override;

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // 0 when the device reports no density.
  float screenDpi() const { return screenDpi_; }

  std::vector<EventSystem*> eventSystems;
  std::vector<StandardRaycaster*> raycasters;
  std::vector<Canvas*> canvases;

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    for (T* existing : list) {
      if (existing == item) return;
    }
    list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

 private:
  Engine& engine_;
  int screenWidth_ = 0, screenHeight_ = 0;
  float screenDpi_ = 0;
  std::uint64_t screenListener_ = 0;
  void ProcessInput();
  void FitCanvases();
};

}  // namespace tv::platform
