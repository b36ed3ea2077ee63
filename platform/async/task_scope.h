#pragma once

// Owner of an object's top-level tasks. Declare it as the LAST member of the screen, view-model or
// service that starts work, so that it is destroyed first:
//
//   class GenomeListModel {
//     ...
//     ov::async::TaskScope scope_{"GenomeList"};
//   };
//   void GenomeListModel::refresh() { scope_.spawn(load()); }
//
// Destroying the scope cancels its tasks and destroys their suspended frames: no task resumes
// into the destroyed owner, pending GIO/libsoup calls are cancelled. A task's failure is written
// as a diagnostic line ("[GenomeList] Task failed: ...") and goes no further; a cancellation is
// silent. When the owner is destroyed from inside one of its own tasks, that task runs on only
// to its next co_await (like code after `delete this`, it must not touch the owner) and its frame
// is then destroyed without being resumed.

#include <cstddef>
#include <list>
#include <string_view>

#include "platform/async/cancellable.h"
#include "platform/async/task.h"
#include "platform/log/log.h"

namespace ov::async {

class TaskScope {
 public:
  explicit TaskScope(std::string_view owner);
  ~TaskScope();
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;

  // Starts `task` at once; it runs until its first suspension before spawn() returns.
  void spawn(Task<void> task);
  // Cancels the running tasks (they end with CancelledError); later spawns run normally.
  void cancelAll();
  std::size_t running() const { return entries_.size(); }

 private:
  struct Entry {
    TaskScope* scope;
    Task<void> task;
    std::list<Entry>::iterator self;
  };
  static void onDone(void* entry);

  ov::log::Logger log_;
  Cancellable cancellable_ = Cancellable::create();
  std::list<Entry> entries_;
};

}  // namespace ov::async
