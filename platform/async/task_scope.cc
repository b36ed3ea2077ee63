#include "platform/async/task_scope.h"

#include <exception>

#include "platform/async/errors.h"
#include "platform/log/redact.h"

namespace ov::async {

TaskScope::TaskScope(std::string_view owner) : log_(owner) {}

TaskScope::~TaskScope() {
  cancellable_.cancel();
  // Each frame is suspended: destroying it abandons its pending awaits.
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
