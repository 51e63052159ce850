// Widgets mark themselves dirty only when a property really changes.
#pragma once

namespace tv::platform {

template <class T>
bool SetIfDifferent(T& current, const T& value) {
  if (current == value) return false;
  current = value;
  return true;
}

}  // namespace tv::platform
