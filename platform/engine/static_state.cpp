/*
 * Keeps the process's reset functions in one mutex-guarded list that Register appends to. ResetAll
 * calls a copy from back to front, so the list stays whole for the next engine and a reset
 * registered meanwhile waits for the next ResetAll.
 */
#include "platform/engine/static_state.hpp"

#include <mutex>
#include <vector>

namespace tv::platform {
namespace {
struct Registry {
  std::mutex lock;
  std::vector<std::function<void()>> resets;
};
Registry& Instance() {
  // Built on first use, so a static initialiser in another file can register at any point of
  // start-up.
  static Registry r;
  return r;
}
}  // namespace

void StaticState::Register(std::function<void()> reset) {
  auto& r = Instance();
  std::lock_guard g(r.lock);
  r.resets.push_back(std::move(reset));
}

void StaticState::ResetAll() {
  auto& r = Instance();
  std::vector<std::function<void()>> copy;
  {
    std::lock_guard g(r.lock);
    copy = r.resets;
  }
  // Outside the lock: a reset may touch another static that registers itself.
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)();
}

std::size_t StaticState::Count() {
  auto& r = Instance();
  std::lock_guard g(r.lock);
  return r.resets.size();
}

}  // namespace tv::platform
