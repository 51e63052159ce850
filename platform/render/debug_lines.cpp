#include "platform/render/debug_lines.hpp"

#include <algorithm>
#include <memory>

namespace tv::platform {

DebugLines& DebugLines::Of(Engine& engine) {
  if (auto* lines = engine.FindService<DebugLines>()) return *lines;
  return engine.AddService(std::make_unique<DebugLines>(engine));
}

void DebugLines::Add(const DebugLine& line) {
  // Expired lines go before each new one, so a line drawn every frame keeps the record small.
  DropExpired();
  lines_.push_back(line);
  lines_.back().drawnAt = engine_.Times().time;
}

const std::vector<DebugLine>& DebugLines::Lines() {
  DropExpired();
  return lines_;
}

void DebugLines::DropExpired() {
  const double now = engine_.Times().time;
  // Written as "not still shown" so a line of no real duration (NaN) goes too.
  std::erase_if(lines_, [now](const DebugLine& line) { return !(now <= line.drawnAt + double(line.duration)); });
}

void Debug::DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, Color::white, 0.f, true); }

void Debug::DrawLine(Vector3 start, Vector3 end, Color colour) { DrawLine(start, end, colour, 0.f, true); }

void Debug::DrawLine(Vector3 start, Vector3 end, Color colour, float duration) {
  DrawLine(start, end, colour, duration, true);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color colour, float duration, bool depthTest) {
  Engine* engine = Engine::TryCurrent();
  if (engine == nullptr) return;
  DebugLines::Of(*engine).Add(DebugLine{start, end, colour, duration, depthTest, 0});
}

}  // namespace tv::platform
