// Binary search over any sequence sorted ascending by the comparer's order.
// comparer(key, element) is negative when the key sorts before the element, 0
// when they are equal and positive after. The result is the index of an equal
// element, or the complement (-index - 1) of where the key would be inserted.
// Elements are fetched by position: a sequence without random access is walked
// from its start for every fetch.
#pragma once

#include <concepts>
#include <iterator>
#include <ranges>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class IEnumerableBinarySearch {
  TV_REFLECTABLE(IEnumerableBinarySearch);

 public:
  IEnumerableBinarySearch() = delete;

  // -1 for an empty sequence; otherwise a search of the whole sequence.
  template <std::ranges::forward_range TSequence, class TKey, class TComparer>
  static int BinarySearch(TSequence&& inputArray, const TKey& key, TComparer comparer) {
    const auto count = std::ranges::distance(inputArray);
    if (count == 0) return -1;
    return BinarySearch(inputArray, key, 0, static_cast<int>(count) - 1, comparer);
  }

  // Searches positions minIndex to maxIndex. ArgumentOutOfRangeException when
  // maxIndex < minIndex, and when either lies outside the sequence.
  template <std::ranges::forward_range TSequence, class TKey, class TComparer>
  static int BinarySearch(TSequence&& elements, const TKey& key, int minIndex, int maxIndex, TComparer comparer) {
    if (maxIndex < minIndex) {
      throw ArgumentOutOfRangeException("Cannot perform a binary-search when maxIndex < minIndex, minIndex=" +
                                            std::to_string(minIndex) + ", maxIndex=" + std::to_string(maxIndex),
                                        "maxIndex");
    }
    auto compare = [&](int index) -> int { return comparer(key, ElementAt(elements, index)); };
    if (compare(minIndex) < 0) return ~minIndex;
    if (compare(maxIndex) > 0) return -maxIndex - 2;
    int min = minIndex;
    int max = maxIndex;
    for (;;) {
      const int mid = (min + max) / 2;
      const int c = compare(mid);
      if (c < 0) {
        if (min >= mid) break;
        max = mid - 1;
      } else if (c == 0) {
        return mid;
      } else {
        min = mid + 1;
        if (mid >= max) break;
      }
    }
    return ~min;
  }

 private:
  template <class TSequence>
  static decltype(auto) ElementAt(TSequence& elements, int index) {
    auto it = std::ranges::begin(elements);
    const auto end = std::ranges::end(elements);
    bool inside = index >= 0;
    if constexpr (std::ranges::random_access_range<TSequence> && std::ranges::sized_range<TSequence>) {
      inside = inside && index < static_cast<int>(std::ranges::size(elements));
      if (inside) it += index;
    } else {
      for (int walked = 0; inside && walked < index; ++walked) {
        if (it == end) break;
        ++it;
      }
    }
    if (!inside || it == end) {
      throw ArgumentOutOfRangeException(
          "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter "
          "'index')",
          "index");
    }
    return *it;
  }
};

}  // namespace tv::framework
