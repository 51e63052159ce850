// Disposes a held object and clears the reference in one step.
#pragma once

namespace tv::framework {

class DisposableHelper {
 public:
  DisposableHelper() = delete;

  // When the reference (a shared or unique pointer) is set: Dispose(), then
  // clear it. Whatever Dispose() throws passes on, and the reference is then
  // left set.
  template <class TPointer>
  static void DisposeAndMakeDefault(TPointer& disposable) {
    if (!disposable) return;
    disposable->Dispose();
    disposable = nullptr;
  }
};

}  // namespace tv::framework
