// The engine's debug-line drawing, headless: every line is recorded per engine with its
// attributes, so tests can read what was drawn. A line stays until the game clock has
// passed the moment it was drawn plus its duration; a line of duration 0 lasts for the
// game-time instant it was drawn in (the rest of its frame); a negative or NaN duration
// is never shown. Main thread only.
#pragma once

#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

struct DebugLine {
  Vector3 start;
  Vector3 end;
  Color colour;
  float duration = 0;
  bool depthTest = true;
  double drawnAt = 0;  // game time (scaled seconds since start)
};

// One per engine, made on first use.
class DebugLines final : public EngineService {
 public:
  static DebugLines& Of(Engine& engine);

  void Add(const DebugLine& line);
  // The lines still shown at the engine's current game time, in the order they were drawn.
  const std::vector<DebugLine>& Lines();
  void Clear() { lines_.clear(); }

  explicit DebugLines(Engine& engine) : engine_(engine) {}

 private:
  void DropExpired();

  Engine& engine_;
  std::vector<DebugLine> lines_;
};

// The drawing calls, as the engine offers them. Without the colour a line is white;
// without the duration it lasts one frame; without the flag it is depth-tested. Without
// a running engine there is nowhere to draw and nothing happens.
class Debug {
 public:
  Debug() = delete;

  static void DrawLine(Vector3 start, Vector3 end);
  static void DrawLine(Vector3 start, Vector3 end, Color colour);
  static void DrawLine(Vector3 start, Vector3 end, Color colour, float duration);
  static void DrawLine(Vector3 start, Vector3 end, Color colour, float duration, bool depthTest);
};

}  // namespace tv::platform
