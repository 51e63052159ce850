/*
 * Evaluates a curve by picking the two nodes around a time, rescaling that time to the segment and
 * handing both nodes to SplineHelper::Hermite. The constructor measures the length and then sorts
 * its own copy of the nodes, and the binary search relies on that order. The member evaluators go
 * through FindNodesForNormalisedTime, which rejects a spline of fewer than two nodes, and then
 * call the static overloads, which work on the two nodes they are given.
 */
#include "framework/motion/hermite_spline3.hpp"

#include <algorithm>

#include "framework/motion/spline_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

using platform::Vector3;

TV_TYPE(HermiteSpline3, void, "Tarvolin")
TV_TYPE_END

const HermiteSpline3::NodeComparerByNormalisedTime HermiteSpline3::comparer{};

HermiteSpline3::HermiteSpline3(std::span<const Node> nodes) : nodesSortedByTime_(nodes.begin(), nodes.end()) {
  // Runs before the sort because the length follows the supplied order. Nodes at x = 0, 10, 5 with
  // times 0, 1, 0.5 measure 10 + 5 = 15; after sorting they would measure 5 + 5 = 10.
  for (std::size_t i = 1; i < nodesSortedByTime_.size(); ++i) {
    length_ += Vector3::Distance(nodesSortedByTime_[i - 1].Value(), nodesSortedByTime_[i].Value());
  }
  std::sort(nodesSortedByTime_.begin(), nodesSortedByTime_.end(),
            [](const Node& a, const Node& b) { return comparer.Compare(a, b) < 0; });
}

void HermiteSpline3::RequireSegment() const {
  if (nodesSortedByTime_.size() < 2) {
    throw InvalidOperationException("A spline needs at least two nodes to be evaluated.");
  }
}

int HermiteSpline3::FindNodeIndex(float normalisedTime) const {
  // The class library's array search: an equal element's index, else the complement
  // of the first element after the key.
  const Node probe(Vector3::zero, Vector3::zero, normalisedTime);
  int lo = 0;
  int hi = int(nodesSortedByTime_.size()) - 1;
  int found = -1;
  // Nodes before lo are earlier than the probe and nodes after hi are later, so when the loop runs
  // out lo is the first later node. With times 0, 0.4, 1 and a key of 0.5, mid 1 moves lo to 2,
  // mid 2 moves hi to 1, and the result is 2.
  while (lo <= hi) {
    const int mid = lo + ((hi - lo) >> 1);
    const int c = comparer.Compare(nodesSortedByTime_[std::size_t(mid)], probe);
    if (c == 0) {
      found = mid;
      break;
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found >= 0) return found;
  const int count = int(nodesSortedByTime_.size());
  // A key after the last node leaves lo equal to count and is pulled back to the last index. An
  // empty spline would give -1, which FindNodesForNormalisedTime rules out beforehand.
  return lo < count ? lo : count - 1;
}

void HermiteSpline3::FindNodesForNormalisedTime(float normalisedTime, const Node*& node1, const Node*& node2) const {
  // Must come first: with fewer than two nodes the indices chosen below would fall outside the
  // vector.
  RequireSegment();
  const std::size_t count = nodesSortedByTime_.size();
  std::size_t second;
  if (normalisedTime <= 0.0f) {
    second = 1;
  } else if (normalisedTime >= 1.0f) {
    second = count - 1;
  } else {
    // A time not after the first node (a first node above 0) would reach before it.
    second = std::size_t(std::max(FindNodeIndex(normalisedTime), 1));
  }
  // Both pointers refer into this spline's own vector, so they must not outlive it.
  node1 = &nodesSortedByTime_[second - 1];
  node2 = &nodesSortedByTime_[second];
}

float HermiteSpline3::CalculateRenormalisedTime(float normalisedTime, const Node& node1, const Node& node2) {
  return (normalisedTime - node1.NormalisedTime()) / (node2.NormalisedTime() - node1.NormalisedTime());
}

Vector3 HermiteSpline3::CalculateValue(float normalisedTime, const Node& node1, const Node& node2) {
  const float u = CalculateRenormalisedTime(normalisedTime, node1, node2);
  return SplineHelper::Hermite::CalculateValue(node1.Value(), node1.Gradient(), node2.Value(), node2.Gradient(), u);
}

Vector3 HermiteSpline3::CalculateGradient(float normalisedTime, const Node& node1, const Node& node2) {
  const float u = CalculateRenormalisedTime(normalisedTime, node1, node2);
  return SplineHelper::Hermite::CalculateGradient(node1.Value(), node1.Gradient(), node2.Value(), node2.Gradient(), u);
}

void HermiteSpline3::CalculateValueAndGradient(float normalisedTime, const Node& node1, const Node& node2,
                                               Vector3& value, Vector3& gradient) {
  value = CalculateValue(normalisedTime, node1, node2);
  gradient = CalculateGradient(normalisedTime, node1, node2);
}

Vector3 HermiteSpline3::CalculateValue(float normalisedTime) const {
  const Node* a = nullptr;
  const Node* b = nullptr;
  FindNodesForNormalisedTime(normalisedTime, a, b);
  return CalculateValue(normalisedTime, *a, *b);
}

Vector3 HermiteSpline3::CalculateGradient(float normalisedTime) const {
  const Node* a = nullptr;
  const Node* b = nullptr;
  FindNodesForNormalisedTime(normalisedTime, a, b);
  return CalculateGradient(normalisedTime, *a, *b);
}

// Searches once and uses the same segment for both results.
void HermiteSpline3::CalculateValueAndGradient(float normalisedTime, Vector3& value, Vector3& gradient) const {
  const Node* a = nullptr;
  const Node* b = nullptr;
  FindNodesForNormalisedTime(normalisedTime, a, b);
  CalculateValueAndGradient(normalisedTime, *a, *b, value, gradient);
}

}  // namespace tv::framework
