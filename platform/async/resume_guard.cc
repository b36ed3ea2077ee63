#include "platform/async/resume_guard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ov::async::detail {

namespace {

struct Deferred {
  const void* root;
  std::function<void()> destroy;
};

thread_local std::vector<const void*> running;
thread_local std::vector<Deferred> deferred;

}  // namespace

ResumeGuard::ResumeGuard(const void* root) {
  running.push_back(root);
}

ResumeGuard::~ResumeGuard() {
  running.pop_back();
  if (deferred.empty())
    return;
  // Frames whose tree no longer runs are suspended now: destroy them.
  std::vector<Deferred> due;
  std::erase_if(deferred, [&](Deferred& d) {
    if (isRunning(d.root))
      return false;
    due.push_back(std::move(d));
    return true;
  });
  for (Deferred& d : due)
    d.destroy();
}

bool ResumeGuard::isRunning(const void* root) {
  return root != nullptr && std::find(running.begin(), running.end(), root) != running.end();
}

void ResumeGuard::deferDestruction(const void* root, std::function<void()> destroy) {
  deferred.push_back({root, std::move(destroy)});
}

}  // namespace ov::async::detail
