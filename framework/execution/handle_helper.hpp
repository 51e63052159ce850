// Cancels a held handle, and clears the reference in one step.
#pragma once

namespace tv::framework {

class HandleHelper {
 public:
  HandleHelper() = delete;

  // handle->Cancel() when the handle (a pointer of any kind) is set.
  template <class TPointer>
  static void Cancel(const TPointer& handle) {
    if (handle) handle->Cancel();
  }

  // When the reference is set: Cancel(), then clear it. Whatever Cancel()
  // throws passes on, and the reference is then left set.
  template <class TPointer>
  static void CancelAndMakeDefault(TPointer& handle) {
    if (!handle) return;
    handle->Cancel();
    handle = nullptr;
  }
};

}  // namespace tv::framework
