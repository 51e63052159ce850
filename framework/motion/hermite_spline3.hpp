// A piecewise cubic Hermite curve through nodes on a normalised time axis (0 at
// the start, 1 at the end). Tangents are per unit of a segment's own time, not
// scaled by how long the segment is, and the reported "gradient" is a straight
// blend of the two end tangents, not the cubic's derivative.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class HermiteSpline3 {
  TV_REFLECTABLE(HermiteSpline3);

 public:
  class Node {
   public:
    Node(platform::Vector3 value, platform::Vector3 gradient, float normalisedTime)
        : value_(value), gradient_(gradient), normalisedTime_(normalisedTime) {}

    platform::Vector3 Value() const { return value_; }
    platform::Vector3 Gradient() const { return gradient_; }
    float NormalisedTime() const { return normalisedTime_; }

   private:
    platform::Vector3 value_;
    platform::Vector3 gradient_;
    float normalisedTime_;
  };

  // By time alone; a NaN time compares equal to everything.
  struct NodeComparerByNormalisedTime {
    int Compare(const Node& x, const Node& y) const {
      if (x.NormalisedTime() < y.NormalisedTime()) return -1;
      if (x.NormalisedTime() > y.NormalisedTime()) return 1;
      return 0;
    }
  };

  static const NodeComparerByNormalisedTime comparer;

  // The nodes in the order given; Length follows that order, evaluation the
  // time order (equal times end in no defined order).
  explicit HermiteSpline3(std::span<const Node> nodes);
  HermiteSpline3(std::initializer_list<Node> nodes) : HermiteSpline3(std::span<const Node>(nodes.begin(), nodes.size())) {}
  explicit HermiteSpline3(const std::vector<Node>& nodes) : HermiteSpline3(std::span<const Node>(nodes)) {}

  // The polyline through the nodes in the order they were supplied; 0 for fewer than two.
  float Length() const { return length_; }
  std::size_t size() const { return nodesSortedByTime_.size(); }
  // In time order.
  std::vector<Node>::const_iterator begin() const { return nodesSortedByTime_.begin(); }
  std::vector<Node>::const_iterator end() const { return nodesSortedByTime_.end(); }

  // Evaluation needs two nodes at least: InvalidOperationException otherwise.
  platform::Vector3 CalculateValue(float normalisedTime) const;
  platform::Vector3 CalculateGradient(float normalisedTime) const;
  void CalculateValueAndGradient(float normalisedTime, platform::Vector3& value, platform::Vector3& gradient) const;

  static platform::Vector3 CalculateValue(float normalisedTime, const Node& node1, const Node& node2);
  static platform::Vector3 CalculateGradient(float normalisedTime, const Node& node1, const Node& node2);
  static void CalculateValueAndGradient(float normalisedTime, const Node& node1, const Node& node2,
                                        platform::Vector3& value, platform::Vector3& gradient);

  // The segment holding the time: the first one at or below 0, the last one at or
  // above 1, else the one that ends at the first node not before the time. A time at
  // or before the first node's (inside (0, 1)) takes the first segment as well.
  void FindNodesForNormalisedTime(float normalisedTime, const Node*& node1, const Node*& node2) const;
  // The index of a node with exactly that time, else the insertion point, at most
  // the last node's index.
  int FindNodeIndex(float normalisedTime) const;
  static float CalculateRenormalisedTime(float normalisedTime, const Node& node1, const Node& node2);

 private:
  void RequireSegment() const;

  std::vector<Node> nodesSortedByTime_;
  float length_ = 0;
};

}  // namespace tv::framework
