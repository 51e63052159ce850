/*
 * Raises the fixed errors of the deferred collections and checks copy destinations, out of line so
 * that the templates need not include the error types for them.
 */
#include "framework/collections/deferred_support.hpp"

#include "platform/core/errors.hpp"

namespace tv::framework::collections_detail {

void ThrowMoreReleasesThanAcquisitions() {
  throw InvalidOperationException("More release calls than acquisitions.");
}

void ThrowClearWhileReferenced() {
  throw InvalidOperationException("Cannot clear a deferred list whilst it is being referenced.");
}

void ThrowEnumerationNotStarted() {
  throw InvalidOperationException("Enumeration has either not started or has already finished.");
}

void CheckCopyDestination(std::size_t arrayLength, int arrayIndex, int count) {
  if (arrayIndex < 0)
    throw ArgumentOutOfRangeException("Non-negative number required. (Parameter 'arrayIndex')", "arrayIndex");
  // Testing the index first keeps the unsigned subtraction from wrapping. Length 5, index 3 and
  // count 3 leaves 2 slots and throws; index 5 with count 0 passes.
  if (static_cast<std::size_t>(arrayIndex) > arrayLength ||
      arrayLength - static_cast<std::size_t>(arrayIndex) < static_cast<std::size_t>(count))
    throw ArgumentException(
        "Destination array is not long enough to copy all the items in the collection. Check array index and length.");
}

}  // namespace tv::framework::collections_detail
