// A running operation that can be stopped.
#pragma once

namespace tv::framework {

class IHandle {
 public:
  virtual ~IHandle() = default;

  // Stops the operation the handle stands for; whether it did is the owner's answer.
  virtual bool Cancel() = 0;

 protected:
  IHandle() = default;
  IHandle(const IHandle&) = default;
  IHandle& operator=(const IHandle&) = default;
};

}  // namespace tv::framework
