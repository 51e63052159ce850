// Callbacks that a back end may invoke from any thread and that reach their
// caller only on the main thread, through the owning advert manager's queue.
// A deactivated action delivers nothing, even when its delivery is already
// queued. Invoke and Deactivate share one lock per action; an action reaches
// its manager only through a weak link, so it may outlive the manager.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "framework/execution/executable.hpp"

namespace tv::framework {
class ExecutionManager;
}

namespace tv::online {

class AdvertManager;

class IDeactivableAction {
 public:
  virtual ~IDeactivableAction() = default;
  virtual void Deactivate() = 0;
};

template <class... TValues>
class ISafeAction : public virtual IDeactivableAction {
 public:
  virtual void Invoke(TValues... values) = 0;
};

// How safe actions reach their manager: attached while the manager delivers,
// detached (on the main thread) when it stops. Enqueue may be called from any thread.
class SafeActionLink {
 public:
  SafeActionLink() = default;
  SafeActionLink(const SafeActionLink&) = delete;
  SafeActionLink& operator=(const SafeActionLink&) = delete;

  void Attach(AdvertManager* manager, framework::ExecutionManager* executionManager);
  void Detach();
  // False when detached, or when the queue refuses (it has been shut down).
  bool Enqueue(std::shared_ptr<framework::IExecutable> execution);
  // Main thread only.
  AdvertManager* Manager() const;

 private:
  mutable std::mutex lock_;
  AdvertManager* manager_ = nullptr;
  framework::ExecutionManager* executionManager_ = nullptr;
};

class ManagedSafeAction : public virtual IDeactivableAction,
                          public framework::IExecutable,
                          public std::enable_shared_from_this<ManagedSafeAction> {
 public:
  explicit ManagedSafeAction(std::weak_ptr<SafeActionLink> link) : link_(std::move(link)) {}

  // The owning manager; null once it has gone (main thread).
  AdvertManager* Manager() const;

  void Deactivate() override;
  // Main thread, by the queue: leaves the manager's set, then delivers.
  void Execute() override;
  virtual void Clear() = 0;

  bool Deactivated() const;

 protected:
  // Any thread: keeps the delivery and queues this action.
  void Deliver(std::function<void()> completion);
  std::mutex& Lock() const { return lock_; }

 private:
  mutable std::mutex lock_;
  std::weak_ptr<SafeActionLink> link_;
  std::function<void()> completionAction_;
  bool deactivated_ = false;
};

template <class... TValues>
class SafeAction final : public ManagedSafeAction, public ISafeAction<TValues...> {
 public:
  using ActionType = std::function<void(const TValues&...)>;

  SafeAction(std::weak_ptr<SafeActionLink> link, ActionType action)
      : ManagedSafeAction(std::move(link)), action_(std::move(action)) {}

  void Deactivate() override { ManagedSafeAction::Deactivate(); }

  void Clear() override { action_ = nullptr; }

  // Any thread. The values are captured now.
  void Invoke(TValues... values) override {
    Deliver([this, captured = std::make_tuple(std::move(values)...)] {
      ActionType action;
      {
        std::lock_guard<std::mutex> guard(Lock());
        action = action_;
      }
      if (action) std::apply(action, captured);
    });
  }

 private:
  ActionType action_;
};

}  // namespace tv::online
