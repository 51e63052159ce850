// The four ways a sprite fills a rectangle, shared by the toolkit's Image and
// the framework's own image widget: simple (one quad), sliced (nine cells),
// tiled (repeated tiles, borders along the sides) and filled (a fraction cut
// horizontally, vertically or radially). Positions are in the graphic's own
// space; every quad runs bottom left, top left, top right, bottom right with
// triangles 0-1-2 and 2-3-0. Nothing here allocates beyond the helper's mesh.
#pragma once

#include <cstddef>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/uikit/vertex_helper.hpp"

namespace tv::platform {

class Sprite;

enum class SpriteFillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

struct SpriteMeshInput {
  const Sprite* sprite = nullptr;  // the active sprite; required by every builder below
  Rect rect;                       // the pixel-adjusted drawing rectangle
  Rect transformRect;              // the rectangle transform's own rectangle
  Vector2 pivot{0.5f, 0.5f};
  Color32 colour{255, 255, 255, 255};
  float pixelsPerUnit = 1;         // scales borders, padding and tile size
  bool preserveAspect = false;
  bool fillCenter = true;
  SpriteFillMethod fillMethod = SpriteFillMethod::Radial360;
  float fillAmount = 1;
  bool fillClockwise = true;
  int fillOrigin = 0;
  Vector4 uv;                      // the simple mode's UV rectangle (xMin, yMin, xMax, yMax)
};

struct SpriteMesh {
  static constexpr int kMaxVertices = 65000;

  // One quad from min to max with the UV rectangle from uvMin to uvMax.
  static void AddQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 colour, Vector2 uvMin, Vector2 uvMax);
  static void AddQuad(VertexHelper& vh, const Vector3 (&positions)[4], Color32 colour, const Vector3 (&uvs)[4]);

  // The rectangle less the sprite's padding, optionally shrunk to its aspect
  // ratio (the removed space split by the pivot): (xMin, yMin, xMax, yMax).
  static Vector4 DrawingDimensions(const SpriteMeshInput& in, bool shouldPreserveAspect);
  // Borders (left, bottom, right, top) scaled to the drawn rectangle and
  // shrunk so that the two of an axis fit in it.
  static Vector4 AdjustedBorders(Vector4 border, const Rect& adjustedRect, const Rect& transformRect);

  static void Simple(VertexHelper& vh, const SpriteMeshInput& in);
  static void Sliced(VertexHelper& vh, const SpriteMeshInput& in);
  // What the tiled builder had to do: whether it enlarged the tiles to stay
  // under the vertex limit, and the tile counts it used.
  struct TileResult {
    bool capped = false;
    long tilesAcross = 0;
    long tilesUp = 0;
    float tileWidth = 0;
    float tileHeight = 0;
  };
  static TileResult Tiled(VertexHelper& vh, const SpriteMeshInput& in);
  static void Filled(VertexHelper& vh, const SpriteMeshInput& in);

  // The point (from the rectangle's lower-left corner) as sprite pixels, for
  // the alpha hit test: simple and filled scale, sliced keeps the borders one
  // to one and stretches the middle, tiled repeats the middle.
  enum class Mode { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  static Vector2 MapToSpritePixels(Vector2 local, const SpriteMeshInput& in, Mode mode);
};

}  // namespace tv::platform
