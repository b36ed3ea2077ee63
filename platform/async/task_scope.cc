#include "platform/async/task_scope.h"

#include <exception>
#include <memory>

#include "platform/async/errors.h"
#include "platform/async/resume_guard.h"
#include "platform/log/redact.h"

namespace ov::async {

TaskScope::TaskScope(std::string_view owner) : log_(owner) {}

TaskScope::~TaskScope() {
  cancellable_.cancel();
  for (Entry& entry : entries_) {
    if (!detail::ResumeGuard::isRunning(&entry))
      continue;
    // Destroyed from inside this very task: its frame is on the stack. It is never resumed
    // again and goes as soon as it suspends.
    entry.task.handle().promise().setOnDone(nullptr, nullptr);
    auto running = std::make_shared<Task<void>>(std::move(entry.task));
    detail::ResumeGuard::deferDestruction(&entry, [running] { *running = Task<void>(); });
  }
  // The other frames are suspended: destroying them abandons their pending awaits.
  entries_.clear();
}

void TaskScope::spawn(Task<void> task) {
  if (!task.valid())
    return;
  auto it = entries_.insert(entries_.end(), Entry{this, std::move(task), {}});
  it->self = it;
  auto& promise = it->task.handle().promise();
  promise.setCancellable(cancellable_);
  promise.setOnDone(&TaskScope::onDone, &*it);
  promise.setRoot(&*it);
  detail::ResumeGuard guard(&*it);
  it->task.handle().resume();
}

void TaskScope::cancelAll() {
  Cancellable old = std::move(cancellable_);
  cancellable_ = Cancellable::create();
  old.cancel();
}

void TaskScope::onDone(void* context) {
  auto* entry = static_cast<Entry*>(context);
  TaskScope* scope = entry->scope;
  if (std::exception_ptr error = entry->task.handle().promise().error()) {
    try {
      std::rethrow_exception(error);
    } catch (const CancelledError&) {
    } catch (const std::exception& e) {
      scope->log_.print("Task failed: " + ov::log::redact(e.what()));
    } catch (...) {
      scope->log_.print("Task failed with an unknown error");
    }
  }
  scope->entries_.erase(entry->self);
}

}  // namespace ov::async
