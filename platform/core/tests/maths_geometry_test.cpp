/*
 * Checks rectangles, boxes, planes and rays against values that can be worked out by hand, with
 * most of the weight on edges: touching shapes, inverted rectangles, points on a face and rays
 * that start inside, run parallel or point away. Tables of cases feed the containment and ray
 * tests, and the ray type supplies the unit direction that makes the reported distances true
 * lengths. Each test builds its own shapes.
 */
#include <gtest/gtest.h>

#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/plane.hpp"
#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/rect.hpp"

namespace tv::platform {
namespace {

TEST(MathsGeometry, RectEdgesAndNegativeSizes) {
  Rect r(0, 0, 10, 10);
  struct Case {
    Vector2 point;
    bool inside;
  };
  // Min edges inclusive, max edges exclusive.
  const Case cases[] = {{{0, 0}, true}, {{5, 5}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.001f, 5}, false}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.ToString();

  // The minimum is simply the start edge: x starts at 10 and a width of -10 puts xMax at 0. The
  // plain test can then match no x. With the flag set the range is read backwards, and the start
  // edge 10 stays inclusive while 0 is exclusive.
  Rect inverted(10, 0, -10, 10);
  EXPECT_EQ(inverted.xMin(), 10.0f);
  EXPECT_EQ(inverted.xMax(), 0.0f);
  EXPECT_FALSE(inverted.Contains(Vector2(5, 5)));
  EXPECT_TRUE(inverted.Contains(Vector3(5, 5, 0), true));
  EXPECT_TRUE(inverted.Contains(Vector3(10, 5, 0), true));
  EXPECT_FALSE(inverted.Contains(Vector3(0, 5, 0), true));

  // Sizes are plain differences, 4 - 1 = 3 and 6 - 2 = 4. Swapped corners are not sorted but give
  // negative sizes.
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
  EXPECT_EQ(Rect::MinMaxRect(4, 6, 1, 2), Rect(4, 6, -3, -4));
  EXPECT_FALSE(Rect(0, 0, 1, 1) == Rect(0, 0, 1, 1.000001f));  // exact, unlike vectors

  Rect edit(0, 0, 10, 10);
  // Moving one edge keeps the opposite one, so the width shrinks from 10 to 8. Setting the centre
  // keeps the size instead: 0 - 8 / 2 = -4 and 0 - 4 / 2 = -2.
  edit.SetXMin(2);
  EXPECT_EQ(edit, Rect(2, 0, 8, 10));
  edit.SetYMax(4);
  EXPECT_EQ(edit, Rect(2, 0, 8, 4));
  edit.SetCenter(Vector2(0, 0));
  EXPECT_EQ(edit, Rect(-4, -2, 8, 4));
  EXPECT_EQ(Rect(1, 1, 2, 2).center(), Vector2(2, 2));
  EXPECT_EQ(Rect(1, 1, 2, 2).max(), Vector2(3, 3));
}

TEST(MathsGeometry, RectOverlapsAndNormalisedPoints) {
  Rect r(0, 0, 10, 10);
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // touching only
  EXPECT_TRUE(r.Overlaps(Rect(9, 0, 5, 5)));
  Rect inverted(10, 10, -10, -10);
  EXPECT_FALSE(inverted.Overlaps(Rect(5, 5, 1, 1)));
  EXPECT_TRUE(inverted.Overlaps(Rect(5, 5, 1, 1), true));
  EXPECT_EQ(Rect::PointToNormalized(Rect(0, 0, 10, 20), Vector2(5, 5)), Vector2(0.5f, 0.25f));
  // Results are clamped to 0 to 1: 50 / 10 = 5 becomes 1 and -5 / 20 becomes 0.
  EXPECT_EQ(Rect::PointToNormalized(Rect(0, 0, 10, 20), Vector2(50, -5)), Vector2(1, 0));
  EXPECT_EQ(Rect::NormalizedToPoint(Rect(0, 0, 10, 20), Vector2(0.5f, 0.25f)), Vector2(5, 5));
}

TEST(MathsGeometry, BoundsRayTestReportsTheEntryDistance) {
  const Bounds box(Vector3(0, 0, 5), Vector3(2, 2, 2));  // z from 4 to 6, x and y from -1 to 1
  struct Case {
    Vector3 origin, direction;
    bool hit;
    float distance;
  };
  // Distances are measured along the unit direction. The slanted ray reaches z = 4 at x = 0.5, so
  // its length is sqrt(0.25 + 16) = 4.0311. With 1.01 it is already past the face's edge at x = 1.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, true, 4.0f},
      {{0, 0, 0}, {0, 0, 7}, true, 4.0f},                      // the ray's direction is unit length
      {{0, 0, 5}, {0, 0, 1}, true, -1.0f},                     // from inside: entry lies behind
      {{0, 0, 10}, {0, 0, 1}, false, 0.0f},                    // box wholly behind
      {{0, 3, 0}, {0, 0, 1}, false, 0.0f},                     // parallel, outside the y slab
      {{0, 1, 0}, {0, 0, 1}, true, 4.0f},                      // parallel, on the face
      {{-5, 0, 5}, {1, 0, 0}, true, 4.0f},                     // from the side
      {{0, 0, 0}, {0.5f, 0, 4}, true, 4.0311289f},             // enters through the near face at x = 0.5
      {{0, 0, 0}, {1.01f, 0, 4}, false, 0.0f},                 // just misses it
      {{0, 0, 0}, {0, 0, -1}, false, 0.0f},
  };
  for (const Case& c : cases) {
    // A value no case expects, so a hit that leaves the distance unwritten fails. After a miss the
    // distance is not checked.
    float distance = -99.0f;
    bool hit = box.IntersectRay(Ray(c.origin, c.direction), distance);
    EXPECT_EQ(hit, c.hit) << c.origin.ToString() << " " << c.direction.ToString();
    if (c.hit) {
      EXPECT_NEAR(distance, c.distance, 1e-5f) << c.origin.ToString() << " " << c.direction.ToString();
    }
    EXPECT_EQ(box.IntersectRay(Ray(c.origin, c.direction)), c.hit);
  }
}

TEST(MathsGeometry, BoundsAreClosedBoxes) {
  Bounds a(Vector3::zero, Vector3::one);
  // The constructor takes the full size, while extents holds half of it.
  EXPECT_EQ(a.extents, Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(a.min(), Vector3(-0.5f, -0.5f, -0.5f));
  EXPECT_TRUE(a.Contains(Vector3(0.5f, 0.5f, 0.5f)));
  EXPECT_FALSE(a.Contains(Vector3(0.5001f, 0, 0)));
  // Unit cubes half a unit apart: four corners of each lie in the other (on its face).
  Bounds b(Vector3(0.5f, 0, 0), Vector3::one);
  // The corners of b lie at x = 0 and x = 1. The four at 0 are within a, the four at 1 are beyond
  // its face at 0.5.
  int inside = 0;
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) inside += a.Contains(b.center + Vector3(x, y, z)) ? 1 : 0;
  EXPECT_EQ(inside, 4);
  EXPECT_TRUE(a.Intersects(b));
  EXPECT_TRUE(a.Intersects(Bounds(Vector3(1, 0, 0), Vector3::one)));  // touching faces
  EXPECT_FALSE(a.Intersects(Bounds(Vector3(1.5f, 0, 0), Vector3::one)));

  // An empty-sized box still counts as a point, so the origin stays inside as it grows and the
  // centre moves to half of (1, 2, 3).
  Bounds grown(Vector3::zero, Vector3::zero);
  grown.Encapsulate(Vector3(1, 2, 3));
  EXPECT_EQ(grown.center, Vector3(0.5f, 1, 1.5f));
  EXPECT_EQ(grown.size(), Vector3(1, 2, 3));
  // The added box spans 4 to 6 in x and -1 to 1 in y and z; the result takes the outermost value
  // on each axis.
  grown.Encapsulate(Bounds(Vector3(5, 0, 0), Vector3(2, 2, 2)));
  EXPECT_EQ(grown.max(), Vector3(6, 2, 3));
  EXPECT_EQ(grown.min(), Vector3(0, -1, -1));
  Bounds expanded(Vector3::zero, Vector3(2, 2, 2));
  // The amount is added to the full size, so each face moves out by 1, not 2.
  expanded.Expand(2);
  EXPECT_EQ(expanded.size(), Vector3(4, 4, 4));
  expanded.SetMinMax(Vector3(1, 1, 1), Vector3(3, 5, 7));
  EXPECT_EQ(expanded.center, Vector3(2, 3, 4));
  // Each axis is clamped on its own: 3 to 0.5, -4 to -0.5, while 0.2 is already inside. The
  // squared distance follows the same way: (2.5 - 0.5)^2 = 4.
  EXPECT_EQ(a.ClosestPoint(Vector3(3, 0.2f, -4)), Vector3(0.5f, 0.2f, -0.5f));
  EXPECT_FLOAT_EQ(a.SqrDistance(Vector3(2.5f, 0, 0)), 4.0f);
}

TEST(MathsGeometry, PlaneSidesDistancesAndRaycast) {
  // The normal is given with length 5 and stored as a unit vector; distances to points would be
  // five times too large otherwise.
  Plane ground(Vector3(0, 5, 0), Vector3::zero);
  EXPECT_EQ(ground.normal, Vector3::up);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(1, 3, 1)), 3.0f);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(1, -3, 1)), -3.0f);
  EXPECT_TRUE(ground.GetSide(Vector3(0, 1, 0)));
  EXPECT_FALSE(ground.GetSide(Vector3(0, -1, 0)));
  // A point on the plane is not on the positive side.
  EXPECT_FALSE(ground.GetSide(Vector3::zero));
  EXPECT_TRUE(ground.SameSide(Vector3(0, 1, 0), Vector3(9, 2, 9)));
  EXPECT_EQ(ground.ClosestPointOnPlane(Vector3(1, 3, 1)), Vector3(1, 0, 1));
  // The stored distance is minus the dot product of normal and point, here -2, so it is added when
  // measuring a point.
  EXPECT_FLOAT_EQ(Plane(Vector3::up, Vector3(0, 2, 0)).distance, -2.0f);
  EXPECT_EQ(ground.flipped().normal, Vector3::down);
  // Forward then right around the origin: the normal points up in this left-handed frame.
  EXPECT_EQ(Plane(Vector3::zero, Vector3::forward, Vector3::right).normal, Vector3::up);

  struct Case {
    Vector3 origin, direction;
    bool hit;
    float enter;
  };
  const Case cases[] = {
      {{0, 5, 0}, {0, -1, 0}, true, 5.0f},
      {{0, 5, 0}, {0, 1, 0}, false, -5.0f},  // behind the origin
      {{0, 5, 0}, {1, 0, 0}, false, 0.0f},   // parallel
      {{0, 2, 0}, {0, -1, 1}, true, 2.828427f},
  };
  for (const Case& c : cases) {
    float enter = -99.0f;
    // Enter is written even when the result is false: negative for a plane behind the ray, 0 for a
    // parallel one. In the last case the unit direction falls 1 / sqrt(2) per step, so a drop of 2
    // takes 2.828.
    EXPECT_EQ(ground.Raycast(Ray(c.origin, c.direction), enter), c.hit) << c.direction.ToString();
    EXPECT_NEAR(enter, c.enter, 1e-5f) << c.direction.ToString();
  }
}

TEST(MathsGeometry, RayKeepsAUnitDirection) {
  Ray ray(Vector3(1, 0, 0), Vector3(0, 0, 5));
  EXPECT_EQ(ray.direction(), Vector3::forward);
  EXPECT_EQ(ray.GetPoint(2), Vector3(1, 0, 2));
  ray.SetDirection(Vector3(0, -3, 0));
  EXPECT_EQ(ray.direction(), Vector3::down);
  // A zero direction cannot be given unit length and stays zero.
  EXPECT_EQ(Ray(Vector3::zero, Vector3::zero).direction(), Vector3::zero);
}

}  // namespace
}  // namespace tv::platform
