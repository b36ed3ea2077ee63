#include "platform/desktop/background_job.h"

#include <gio/gio.h>

#include <exception>

#include "platform/async/gio_call.h"

namespace ov::desktop {
namespace {

void runJob(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<std::function<void()>*>(data);
  auto* failure = new std::exception_ptr;
  try {
    (*job)();
  } catch (...) {
    *failure = std::current_exception();
  }
  g_task_return_pointer(task, failure,
                        [](gpointer p) { delete static_cast<std::exception_ptr*>(p); });
}

}  // namespace

ov::async::Task<void> runInBackground(std::function<void()> job) {
  auto call = ov::async::GioCall<std::exception_ptr>(
      [&job](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        GTask* task = g_task_new(nullptr, cancellable, callback, data);
        // The job runs to its end; its outcome is delivered even after a cancel.
        g_task_set_check_cancellable(task, FALSE);
        g_task_set_task_data(task, new std::function<void()>(std::move(job)),
                             [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
        g_task_run_in_thread(task, runJob);
        g_object_unref(task);
      },
      [](GObject*, GAsyncResult* result, GError** error) {
        auto* failure =
            static_cast<std::exception_ptr*>(g_task_propagate_pointer(G_TASK(result), error));
        std::exception_ptr outcome;
        if (failure != nullptr) {
          outcome = *failure;
          delete failure;
        }
        return outcome;
      });
  const std::exception_ptr failure = co_await call;
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace ov::desktop
