// A hold that several readers may take at once; what the hold protects is up
// to the implementer (the deferred collections defer their changes while held).
#pragma once

namespace tv::framework {

class IReferenceCount {
 public:
  virtual ~IReferenceCount() = default;

  virtual int referenceCount() const noexcept = 0;
  virtual void Acquire() = 0;
  virtual void Release() = 0;

 protected:
  IReferenceCount() = default;
  IReferenceCount(const IReferenceCount&) = default;
  IReferenceCount& operator=(const IReferenceCount&) = default;
};

}  // namespace tv::framework
