/*
 * Builds the quads for a sprite shown in a rectangle: stretched, sliced by its borders, tiled, or
 * partly filled along an axis or around a pivot. Each builder works out positions with matching
 * UVs and appends them through AddQuad to whatever the helper already holds. Simple and Filled
 * start from DrawingDimensions and accept a missing sprite; Sliced, Tiled and MapToSpritePixels
 * need one. Those three share AdjustedBorders, so mapping a point back to sprite pixels splits the
 * rectangle at the same borders as the drawing. Sliced and Filled write to shared scratch arrays,
 * so their calls must not overlap.
 */
#include "platform/uikit/sprite_mesh.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/maths/mathf.hpp"
#include "platform/render/sprite.hpp"

namespace tv::platform {

namespace {

// Does not clamp t; callers here pass fractions from 0 to 1.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

bool HasBorder(const Sprite& sprite) {
  const Vector4 b = sprite.border();
  return b.x != 0 || b.y != 0 || b.z != 0 || b.w != 0;
}

// Index 0 to 3 is x, y, z, w. For a border, i and i + 2 are therefore the near and far side of
// axis i, which the per-axis loops rely on.
float Component(Vector4 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }
float& ComponentRef(Vector4& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }
float Axis(Vector2 v, int i) { return i == 0 ? v.x : v.y; }
float& AxisRef(Vector2& v, int i) { return i == 0 ? v.x : v.y; }

// Moves the quad's vertices along its edges so that only the part within the
// angle (cos, sin) measured at `corner` stays.
void RadialCut(Vector3 (&xy)[4], float cos, float sin, bool invert, int corner) {
  // Vertices run bottom-left, top-left, top-right, bottom-right. The pivot is i0, i2 lies
  // opposite, and i1 and i3 are its neighbours.
  const int i0 = corner;
  const int i1 = (corner + 1) % 4;
  const int i2 = (corner + 2) % 4;
  const int i3 = (corner + 3) % 4;
  // From an odd pivot the edge to i1 is horizontal, from an even one it is vertical, so the two
  // branches do the same work with the axes swapped.
  if ((corner & 1) == 1) {
    if (sin > cos) {
      // Dividing by the larger part carries the ray from the unit circle to the edge of the unit
      // square: at 67.5 degrees (0.383, 0.924) becomes (0.414, 1), a hit 41% along the far
      // horizontal edge.
      cos /= sin;
      sin = 1;
      if (invert) {
        xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
        xy[i2].x = xy[i1].x;
      }
    } else if (cos > sin) {
      sin /= cos;
      cos = 1;
      if (!invert) {
        xy[i2].y = Lerp(xy[i0].y, xy[i2].y, sin);
        xy[i3].y = xy[i2].y;
      }
    } else {
      cos = 1;
      sin = 1;
    }
    if (!invert) {
      xy[i3].x = Lerp(xy[i0].x, xy[i2].x, cos);
    } else {
      xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
    }
  } else {
    // With pivot 0, no invert and 22.5 degrees, sin becomes 0.414 and cos 1. Vertices 1 and 2 both
    // land on the right edge at 41% height, which leaves the triangle below the ray; one of the
    // quad's two triangles collapses to nothing.
    if (cos > sin) {
      sin /= cos;
      cos = 1;
      if (!invert) {
        xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
        xy[i2].y = xy[i1].y;
      }
    } else if (sin > cos) {
      cos /= sin;
      sin = 1;
      if (invert) {
        xy[i2].x = Lerp(xy[i0].x, xy[i2].x, cos);
        xy[i3].x = xy[i2].x;
      }
    } else {
      cos = 1;
      sin = 1;
    }
    // The last neighbour slides along to where the ray meets the square. Without invert the part
    // between the horizontal edge and the ray stays, with it the part between the ray and the
    // vertical edge.
    if (invert) {
      xy[i3].y = Lerp(xy[i0].y, xy[i2].y, sin);
    } else {
      xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
    }
  }
}

// False when nothing of the quad remains.
bool RadialCut(Vector3 (&xy)[4], Vector3 (&uv)[4], float fill, bool invert, int corner) {
  if (fill < 0.001f) return false;
  // Angles are measured from the pivot's horizontal edge. That sweep runs clockwise at the odd
  // corners and counter-clockwise at the even ones, so the flag is flipped to keep one turning
  // direction for all four pivots.
  if ((corner & 1) == 1) invert = !invert;
  // A full cell needs no cutting. The inverted case may go on, since its angle then comes out near
  // 0 and the cut leaves the quad practically whole.
  if (!invert && fill > 0.999f) return true;
  float angle = Mathf::Clamp01(fill);
  // The inverted part lies above the ray, so a larger fill needs a smaller angle: a fill of 0.25
  // cuts at 67.5 degrees and keeps the 22.5 next to the vertical edge.
  if (invert) angle = 1 - angle;
  angle *= 90 * Mathf::Deg2Rad;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  RadialCut(xy, c, s, invert, corner);
  // UVs get the same cut as positions, so the picture is cropped and not squeezed.
  RadialCut(uv, c, s, invert, corner);
  return true;
}

// The four scratch arrays of the sliced and filled builders (main thread only).
Vector2 gVertScratch[4];
Vector2 gUvScratch[4];
// Corner positions and UVs of the quad being filled, in the vertex order of AddQuad. RadialCut
// changes them in place.
Vector3 gXy[4];
Vector3 gUv[4];

}  // namespace

void SpriteMesh::AddQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 colour, Vector2 uvMin,
                         Vector2 uvMax) {
  // Read before adding vertices, because the triangle indices count from the first of the four.
  // The triangles share the diagonal from bottom-left to top-right.
  const int start = vh.currentVertCount();
  vh.AddVert(Vector3(posMin.x, posMin.y, 0), colour, Vector2(uvMin.x, uvMin.y));
  vh.AddVert(Vector3(posMin.x, posMax.y, 0), colour, Vector2(uvMin.x, uvMax.y));
  vh.AddVert(Vector3(posMax.x, posMax.y, 0), colour, Vector2(uvMax.x, uvMax.y));
  vh.AddVert(Vector3(posMax.x, posMin.y, 0), colour, Vector2(uvMax.x, uvMin.y));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

void SpriteMesh::AddQuad(VertexHelper& vh, const Vector3 (&positions)[4], Color32 colour, const Vector3 (&uvs)[4]) {
  const int start = vh.currentVertCount();
  for (int i = 0; i < 4; ++i) vh.AddVert(positions[i], colour, Vector2(uvs[i].x, uvs[i].y));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

Vector4 SpriteMesh::DrawingDimensions(const SpriteMeshInput& in, bool shouldPreserveAspect) {
  const Vector4 padding = in.sprite ? in.sprite->Padding() : Vector4::zero;
  const Vector2 size = in.sprite ? Vector2(in.sprite->rect().width, in.sprite->rect().height) : Vector2::zero;
  Rect r = in.rect;
  const float spriteW = std::round(size.x);
  const float spriteH = std::round(size.y);
  // A sprite of no width has no padding to speak of.
  Vector4 v(spriteW > 0 ? padding.x / spriteW : 0, spriteH > 0 ? padding.y / spriteH : 0,
            spriteW > 0 ? (spriteW - padding.z) / spriteW : 1, spriteH > 0 ? (spriteH - padding.w) / spriteH : 1);
  // Shrinks the rectangle on one axis to the sprite's ratio and shares out the freed space by the
  // pivot. A 2:1 sprite in a 100 by 100 rectangle becomes 50 high, and a pivot of 0.5 lifts it by
  // 25. The size tests keep the ratios from dividing by zero.
  if (shouldPreserveAspect && size.sqrMagnitude() > 0 && size.y > 0 && r.height > 0) {
    const float spriteRatio = size.x / size.y;
    const float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
      const float oldHeight = r.height;
      r.height = r.width * (1.0f / spriteRatio);
      r.y += (oldHeight - r.height) * in.pivot.y;
    } else {
      const float oldWidth = r.width;
      r.width = r.height * spriteRatio;
      r.x += (oldWidth - r.width) * in.pivot.x;
    }
  }
  // The padding fractions are applied to the final rectangle: a sprite 100 wide with padding 10 on
  // the left and 20 on the right covers 0.1 to 0.8 of its width.
  return Vector4(r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w);
}

Vector4 SpriteMesh::AdjustedBorders(Vector4 border, const Rect& adjustedRect, const Rect& transformRect) {
  const Vector2 adjusted = adjustedRect.size();
  const Vector2 original = transformRect.size();
  for (int axis = 0; axis <= 1; ++axis) {
    // First the borders follow the scale between the transform's own rectangle and the adjusted
    // one; an axis of no length is left alone to avoid dividing by zero.
    if (Axis(original, axis) != 0) {
      const float ratio = Axis(adjusted, axis) / Axis(original, axis);
      ComponentRef(border, axis) *= ratio;
      ComponentRef(border, axis + 2) *= ratio;
    }
    const float combined = Component(border, axis) + Component(border, axis + 2);
    // Borders that no longer fit are shrunk in proportion until they just meet: 20 and 40 in a
    // width of 30 become 10 and 20. Without this the slices would overlap.
    if (Axis(adjusted, axis) < combined && combined != 0) {
      const float ratio = Axis(adjusted, axis) / combined;
      ComponentRef(border, axis) *= ratio;
      ComponentRef(border, axis + 2) *= ratio;
    }
  }
  return border;
}

void SpriteMesh::Simple(VertexHelper& vh, const SpriteMeshInput& in) {
  const Vector4 v = DrawingDimensions(in, in.preserveAspect);
  const Vector4 uv = in.uv;
  AddQuad(vh, Vector2(v.x, v.y), Vector2(v.z, v.w), in.colour, Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

void SpriteMesh::Sliced(VertexHelper& vh, const SpriteMeshInput& in) {
  // With no borders there is nothing to keep unstretched, so the sprite fills the whole rectangle.
  // The copy is needed to switch off the aspect setting, which slicing ignores.
  if (!HasBorder(*in.sprite)) {
    SpriteMeshInput plain = in;
    plain.preserveAspect = false;
    Simple(vh, plain);
    return;
  }
  const Sprite& sprite = *in.sprite;
  const Vector4 outer = sprite.OuterUv();
  const Vector4 inner = sprite.InnerUv();
  const float ppu = in.pixelsPerUnit;
  const Vector4 padding = sprite.Padding() / ppu;
  const Rect& rect = in.rect;
  const Vector4 border = AdjustedBorders(sprite.border() / ppu, rect, in.transformRect);

  // Four cut positions per axis, from low to high: padded edge, inner border, inner border, padded
  // edge. They are relative to the rectangle until its position is added below.
  gVertScratch[0] = Vector2(padding.x, padding.y);
  gVertScratch[3] = Vector2(rect.width - padding.z, rect.height - padding.w);
  gVertScratch[1] = Vector2(border.x, border.y);
  gVertScratch[2] = Vector2(rect.width - border.z, rect.height - border.w);
  for (Vector2& p : gVertScratch) p = p + rect.position();

  gUvScratch[0] = Vector2(outer.x, outer.y);
  gUvScratch[1] = Vector2(inner.x, inner.y);
  gUvScratch[2] = Vector2(inner.z, inner.w);
  gUvScratch[3] = Vector2(outer.z, outer.w);

  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      // Skipping the middle cell leaves a frame of eight quads. For the others, x and y pick their
      // cuts independently, so one array entry serves both a column and a row.
      if (!in.fillCenter && x == 1 && y == 1) continue;
      AddQuad(vh, Vector2(gVertScratch[x].x, gVertScratch[y].y), Vector2(gVertScratch[x + 1].x, gVertScratch[y + 1].y),
              in.colour, Vector2(gUvScratch[x].x, gUvScratch[y].y), Vector2(gUvScratch[x + 1].x, gUvScratch[y + 1].y));
    }
  }
}

SpriteMesh::TileResult SpriteMesh::Tiled(VertexHelper& vh, const SpriteMeshInput& in) {
  TileResult result;
  const Sprite& sprite = *in.sprite;
  const bool hasBorder = HasBorder(sprite);
  const Vector4 outer = sprite.OuterUv();
  const Vector4 inner = sprite.InnerUv();
  const Vector4 spriteBorder = sprite.border();
  const Vector2 spriteSize = sprite.rect().size();
  const Rect& rect = in.rect;
  const float ppu = in.pixelsPerUnit;

  // The tile is the sprite's middle without its borders, at its own scale. The borders themselves
  // may be shrunk by AdjustedBorders, but the tile is not.
  float tileWidth = (spriteSize.x - spriteBorder.x - spriteBorder.z) / ppu;
  float tileHeight = (spriteSize.y - spriteBorder.y - spriteBorder.w) / ppu;
  const Vector4 border = AdjustedBorders(spriteBorder / ppu, rect, in.transformRect);

  const Vector2 uvMin(inner.x, inner.y);
  const Vector2 uvMax(inner.z, inner.w);
  const float xMin = border.x;
  const float xMax = rect.width - border.z;
  const float yMin = border.y;
  const float yMax = rect.height - border.w;
  // A tile of no extent (or none to speak of) takes the whole middle.
  if (!(tileWidth > 0)) tileWidth = xMax - xMin;
  if (!(tileHeight > 0)) tileHeight = yMax - yMin;
  const Vector2 pos = rect.position();

  const Texture2D* texture = sprite.texture().get();
  // Wrapping repeats a whole texture, so a bordered or packed sprite, or a texture set to another
  // wrap mode, needs a quad of its own for each tile.
  const bool separateQuads =
      hasBorder || sprite.packed() || (texture && texture->wrapMode != TextureWrapMode::Repeat);
  if (separateQuads) {
    long across = 0, up = 0;
    // Nothing to tile in a middle of no extent.
    const bool middle = xMax > xMin && yMax > yMin && tileWidth > 0 && tileHeight > 0;
    if (middle && (in.fillCenter || hasBorder)) {
      // Rounded up so that a partial tile still gets a quad: a middle of 100 with tiles of 40
      // needs 3.
      across = static_cast<long>(std::ceil((xMax - xMin) / tileWidth));
      up = static_cast<long>(std::ceil((yMax - yMin) / tileHeight));
      const double maxTiles = kMaxVertices / 4.0;
      if (in.fillCenter) {
        // Four vertices per quad; borders add one column or row on each side, hence the 2. Worked
        // out in double so that large counts do not overflow.
        const double vertices = hasBorder ? (across + 2.0) * (up + 2.0) * 4.0 : static_cast<double>(across) * up * 4.0;
        if (vertices > kMaxVertices) {
          result.capped = true;
          const double ratio = hasBorder ? (across + 2.0) / (up + 2.0) : static_cast<double>(across) / up;
          double targetAcross = std::sqrt(maxTiles / ratio);
          double targetUp = targetAcross * ratio;
          if (hasBorder) {
            targetAcross -= 2;
            targetUp -= 2;
          }
          // The count never falls below one, and the tile size is then recomputed so that the
          // reduced number of tiles spans the whole middle.
          across = std::max(1L, static_cast<long>(std::floor(targetAcross)));
          up = std::max(1L, static_cast<long>(std::floor(targetUp)));
          tileWidth = (xMax - xMin) / static_cast<float>(across);
          tileHeight = (yMax - yMin) / static_cast<float>(up);
        }
      } else {
        // The frame alone has two rows of across, two columns of up and four corners, which is 2 *
        // (up + across + 2) quads.
        const double vertices = (up + across + 2.0) * 2.0 * 4.0;
        if (vertices > kMaxVertices) {
          result.capped = true;
          const double ratio = static_cast<double>(across) / up;
          // Solves that quad count for the limit: the two targets add up to (maxTiles - 4) / 2,
          // the 4 being the corners.
          const double targetAcross = (maxTiles - 4) / (2 * (1.0 + ratio));
          const double targetUp = targetAcross * ratio;
          across = std::max(1L, static_cast<long>(std::floor(targetAcross)));
          up = std::max(1L, static_cast<long>(std::floor(targetUp)));
          tileWidth = (xMax - xMin) / static_cast<float>(across);
          tileHeight = (yMax - yMin) / static_cast<float>(up);
        }
      }
    }
    result.tilesAcross = across;
    result.tilesUp = up;
    result.tileWidth = tileWidth;
    result.tileHeight = tileHeight;

    if (in.fillCenter) {
      Vector2 clipped = uvMax;
      for (long j = 0; j < up; ++j) {
        const float y1 = yMin + static_cast<float>(j) * tileHeight;
        float y2 = yMin + static_cast<float>(j + 1) * tileHeight;
        if (y2 > yMax) {
          // Cuts the last row at the edge and its UV by the same share: a tile from 80 to 120 in a
          // middle ending at 100 shows half its picture. Only the last row can reach past the
          // edge, so clipped.y needs no reset.
          clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
          y2 = yMax;
        }
        // Reset for each row, because the last tile of the previous row may have cut it.
        clipped.x = uvMax.x;
        for (long i = 0; i < across; ++i) {
          const float x1 = xMin + static_cast<float>(i) * tileWidth;
          float x2 = xMin + static_cast<float>(i + 1) * tileWidth;
          if (x2 > xMax) {
            clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
            x2 = xMax;
          }
          AddQuad(vh, Vector2(x1, y1) + pos, Vector2(x2, y2) + pos, in.colour, uvMin, clipped);
        }
      }
    }
    if (hasBorder) {
      Vector2 clipped = uvMax;
      for (long j = 0; j < up; ++j) {
        const float y1 = yMin + static_cast<float>(j) * tileHeight;
        float y2 = yMin + static_cast<float>(j + 1) * tileHeight;
        if (y2 > yMax) {
          clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
          y2 = yMax;
        }
        // The left and right borders repeat along the height with the middle's rows, so their
        // seams line up with the tiles.
        AddQuad(vh, Vector2(0, y1) + pos, Vector2(xMin, y2) + pos, in.colour, Vector2(outer.x, uvMin.y),
                Vector2(uvMin.x, clipped.y));
        AddQuad(vh, Vector2(xMax, y1) + pos, Vector2(rect.width, y2) + pos, in.colour, Vector2(uvMax.x, uvMin.y),
                Vector2(outer.z, clipped.y));
      }
      clipped = uvMax;
      for (long i = 0; i < across; ++i) {
        const float x1 = xMin + static_cast<float>(i) * tileWidth;
        float x2 = xMin + static_cast<float>(i + 1) * tileWidth;
        if (x2 > xMax) {
          clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
          x2 = xMax;
        }
        AddQuad(vh, Vector2(x1, 0) + pos, Vector2(x2, yMin) + pos, in.colour, Vector2(uvMin.x, outer.y),
                Vector2(clipped.x, uvMin.y));
        AddQuad(vh, Vector2(x1, yMax) + pos, Vector2(x2, rect.height) + pos, in.colour, Vector2(uvMin.x, uvMax.y),
                Vector2(clipped.x, outer.w));
      }
      // The four corners are drawn once, unrepeated, and also when the middle has no room for a
      // tile.
      AddQuad(vh, Vector2(0, 0) + pos, Vector2(xMin, yMin) + pos, in.colour, Vector2(outer.x, outer.y),
              Vector2(uvMin.x, uvMin.y));
      AddQuad(vh, Vector2(xMax, 0) + pos, Vector2(rect.width, yMin) + pos, in.colour, Vector2(uvMax.x, outer.y),
              Vector2(outer.z, uvMin.y));
      AddQuad(vh, Vector2(0, yMax) + pos, Vector2(xMin, rect.height) + pos, in.colour, Vector2(outer.x, uvMax.y),
              Vector2(uvMin.x, outer.w));
      AddQuad(vh, Vector2(xMax, yMax) + pos, Vector2(rect.width, rect.height) + pos, in.colour,
              Vector2(uvMax.x, uvMax.y), Vector2(outer.z, outer.w));
    }
  } else {
    // A repeating texture tiles itself: one quad with UVs past 1.
    result.tileWidth = tileWidth;
    result.tileHeight = tileHeight;
    if (in.fillCenter && tileWidth > 0 && tileHeight > 0) {
      // The scale is the number of tiles that fit, fractions included: 100 over tiles of 40 gives
      // 2.5, and UVs from 0 to 1 become 0 to 2.5.
      const Vector2 uvScale((xMax - xMin) / tileWidth, (yMax - yMin) / tileHeight);
      AddQuad(vh, Vector2(xMin, yMin) + pos, Vector2(xMax, yMax) + pos, in.colour,
              Vector2(uvMin.x * uvScale.x, uvMin.y * uvScale.y), Vector2(uvMax.x * uvScale.x, uvMax.y * uvScale.y));
    }
  }
  return result;
}

void SpriteMesh::Filled(VertexHelper& vh, const SpriteMeshInput& in) {
  if (in.fillAmount < 0.001f) return;
  Vector4 v = DrawingDimensions(in, in.preserveAspect);
  const Vector4 outer = in.sprite ? in.sprite->OuterUv() : Vector4::zero;
  float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
  const float amount = in.fillAmount;
  const SpriteFillMethod method = in.fillMethod;

  if (method == SpriteFillMethod::Horizontal || method == SpriteFillMethod::Vertical) {
    if (method == SpriteFillMethod::Horizontal) {
      // Position and UV are cut by the same share, so the sprite is revealed and not squashed.
      // With an amount of 0.25 over 0 to 100, origin 1 keeps 75 to 100 and any other origin keeps
      // 0 to 25.
      const float fill = (tx1 - tx0) * amount;
      if (in.fillOrigin == 1) {
        v.x = v.z - (v.z - v.x) * amount;
        tx0 = tx1 - fill;
      } else {
        v.z = v.x + (v.z - v.x) * amount;
        tx1 = tx0 + fill;
      }
    } else {
      const float fill = (ty1 - ty0) * amount;
      if (in.fillOrigin == 1) {
        v.y = v.w - (v.w - v.y) * amount;
        ty0 = ty1 - fill;
      } else {
        v.w = v.y + (v.w - v.y) * amount;
        ty1 = ty0 + fill;
      }
    }
  }

  gXy[0] = Vector3(v.x, v.y, 0);
  gXy[1] = Vector3(v.x, v.w, 0);
  gXy[2] = Vector3(v.z, v.w, 0);
  gXy[3] = Vector3(v.z, v.y, 0);
  gUv[0] = Vector3(tx0, ty0, 0);
  gUv[1] = Vector3(tx0, ty1, 0);
  gUv[2] = Vector3(tx1, ty1, 0);
  gUv[3] = Vector3(tx1, ty0, 0);

  // Sets the scratch quad to a part of the drawn area, given as fractions. It rewrites all four
  // corners, which each pass needs because RadialCut has moved them.
  const auto setCell = [&](float fx0, float fx1, float fy0, float fy1) {
    gXy[0].x = Lerp(v.x, v.z, fx0);
    gXy[1].x = gXy[0].x;
    gXy[2].x = Lerp(v.x, v.z, fx1);
    gXy[3].x = gXy[2].x;
    gXy[0].y = Lerp(v.y, v.w, fy0);
    gXy[1].y = Lerp(v.y, v.w, fy1);
    gXy[2].y = gXy[1].y;
    gXy[3].y = gXy[0].y;
    gUv[0].x = Lerp(tx0, tx1, fx0);
    gUv[1].x = gUv[0].x;
    gUv[2].x = Lerp(tx0, tx1, fx1);
    gUv[3].x = gUv[2].x;
    gUv[0].y = Lerp(ty0, ty1, fy0);
    gUv[1].y = Lerp(ty0, ty1, fy1);
    gUv[2].y = gUv[1].y;
    gUv[3].y = gUv[0].y;
  };

  // A full radial fill skips the cutting and, like the linear methods, falls through to the single
  // quad at the end.
  if (amount < 1 && method != SpriteFillMethod::Horizontal && method != SpriteFillMethod::Vertical) {
    if (method == SpriteFillMethod::Radial90) {
      if (RadialCut(gXy, gUv, amount, in.fillClockwise, in.fillOrigin)) AddQuad(vh, gXy, in.colour, gUv);
      return;
    }
    if (method == SpriteFillMethod::Radial180) {
      for (int side = 0; side < 2; ++side) {
        float fx0, fx1, fy0, fy1;
        // Two halves meet at the middle of one edge: bottom, left, top or right for origins 0 to
        // 3. The swap for origins 2 and 3 keeps side 0 the first half in clockwise order.
        const int even = in.fillOrigin > 1 ? 1 : 0;
        if (in.fillOrigin == 0 || in.fillOrigin == 2) {
          fy0 = 0;
          fy1 = 1;
          if (side == even) {
            fx0 = 0;
            fx1 = 0.5f;
          } else {
            fx0 = 0.5f;
            fx1 = 1;
          }
        } else {
          fx0 = 0;
          fx1 = 1;
          if (side == even) {
            fy0 = 0.5f;
            fy1 = 1;
          } else {
            fy0 = 0;
            fy1 = 0.5f;
          }
        }
        setCell(fx0, fx1, fy0, fy1);
        // Spreads the amount over the halves in turn: 0.75 clockwise gives 1.5 and 0.5, so side 0
        // is full after clamping and side 1 half swept. The pivot index on the next line picks the
        // corner of each half that touches the shared edge middle.
        const float value = in.fillClockwise ? amount * 2 - static_cast<float>(side)
                                             : amount * 2 - static_cast<float>(1 - side);
        if (RadialCut(gXy, gUv, Mathf::Clamp01(value), in.fillClockwise, (side + in.fillOrigin + 3) % 4)) {
          AddQuad(vh, gXy, in.colour, gUv);
        }
      }
      return;
    }
    if (method == SpriteFillMethod::Radial360) {
      for (int corner = 0; corner < 4; ++corner) {
        // Quarters are numbered like the vertices, so the corner opposite a quarter's own, (corner
        // + 2) % 4, is the centre of the whole.
        const float fx0 = corner < 2 ? 0 : 0.5f;
        const float fx1 = corner < 2 ? 0.5f : 1;
        const float fy0 = (corner == 0 || corner == 3) ? 0 : 0.5f;
        const float fy1 = (corner == 0 || corner == 3) ? 0.5f : 1;
        setCell(fx0, fx1, fy0, fy1);
        const int turn = (corner + in.fillOrigin) % 4;
        // Each quarter takes its share in turn order: 0.4 clockwise from origin 0 gives 1.6, 0.6,
        // -0.4 and -1.4, so the first is full, the second is 60% swept and RadialCut rejects the
        // other two.
        const float value = in.fillClockwise ? amount * 4 - static_cast<float>(turn)
                                             : amount * 4 - static_cast<float>(3 - turn);
        if (RadialCut(gXy, gUv, Mathf::Clamp01(value), in.fillClockwise, (corner + 2) % 4)) {
          AddQuad(vh, gXy, in.colour, gUv);
        }
      }
      return;
    }
  }
  AddQuad(vh, gXy, in.colour, gUv);
}

Vector2 SpriteMesh::MapToSpritePixels(Vector2 local, const SpriteMeshInput& in, Mode mode) {
  const Sprite& sprite = *in.sprite;
  const Rect spriteRect = sprite.rect();
  const Rect& rect = in.rect;
  if (mode == Mode::Simple || mode == Mode::Filled) {
    return Vector2(rect.width != 0 ? local.x * spriteRect.width / rect.width : 0,
                   rect.height != 0 ? local.y * spriteRect.height / rect.height : 0);
  }
  const Vector4 border = sprite.border();
  const Vector4 adjusted = AdjustedBorders(border / in.pixelsPerUnit, rect, in.transformRect);
  const Vector2 rectSize = rect.size();
  const Vector2 spriteSize = spriteRect.size();
  for (int i = 0; i < 2; ++i) {
    float& p = AxisRef(local, i);
    // The point is measured from the rectangle's low corner. Inside the low border it is returned
    // as it came.
    if (p <= Component(adjusted, i)) continue;
    if (Axis(rectSize, i) - p <= Component(adjusted, i + 2)) {
      // Inside the far border the distance to the far end is kept: 195 in a rectangle of 200
      // becomes 59 in a sprite of 64.
      p -= Axis(rectSize, i) - Axis(spriteSize, i);
      continue;
    }
    if (mode == Mode::Sliced) {
      const float from = Component(adjusted, i);
      const float to = Axis(rectSize, i) - Component(adjusted, i + 2);
      // The middle is stretched in proportion: with borders of 16 at one pixel per unit, 100 of
      // 200 is halfway between 16 and 184 and maps to 32 of 64. An empty middle gives 0 instead of
      // dividing by zero.
      const float t = to != from ? (p - from) / (to - from) : 0;
      p = Lerp(Component(border, i), Axis(spriteSize, i) - Component(border, i + 2), t);
    } else {
      p -= Component(adjusted, i);
      const float period = Axis(spriteSize, i) - Component(border, i) - Component(border, i + 2);
      // Wraps into one tile: with the same sizes, 100 is 84 past the border, 84 less two periods
      // of 32 leaves 20, and adding the border back gives 36.
      if (period > 0) p = p - std::floor(p / period) * period;
      p += Component(border, i);
    }
  }
  return local;
}

}  // namespace tv::platform
