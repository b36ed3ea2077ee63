#include "plugins/window_control/window_control_plugin.h"

#include <gtk/gtk.h>

#include "engine/method_arguments.h"

namespace ov::plugins {
namespace {

// The view's window, once it has a native (GDK) window; nullptr before.
GtkWindow* nativeWindow(GtkWidget* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(view);
  if (!GTK_IS_WINDOW(toplevel) || gtk_widget_get_window(toplevel) == nullptr) {
    return nullptr;
  }
  return GTK_WINDOW(toplevel);
}

bool isMapped(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native != nullptr && (gdk_window_get_state(native) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
}

struct ReadyWaiter {
  engine::MethodResponder respond;
  gulong handler = 0;
};

void whenReady(GtkWidget* view, const engine::MethodResponder& respond) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(view);
  if (!GTK_IS_WINDOW(toplevel)) {
    respond.error("no_window", "The engine view is not in a window");
    return;
  }
  if (isMapped(GTK_WINDOW(toplevel))) {
    respond.success();
    return;
  }
  // Dropping the waiter unanswered (the window destroyed first) gives the caller an error.
  auto* waiter = new ReadyWaiter{respond};
  waiter->handler = g_signal_connect_data(
      toplevel, "map-event",
      G_CALLBACK(+[](GtkWidget* window, GdkEvent*, gpointer data) -> gboolean {
        auto* waiter = static_cast<ReadyWaiter*>(data);
        waiter->respond.success();
        g_signal_handler_disconnect(window, waiter->handler);
        return FALSE;
      }),
      waiter, [](gpointer data, GClosure*) { delete static_cast<ReadyWaiter*>(data); },
      GConnectFlags(0));
}

}  // namespace

void WindowControlPlugin::registerWithRegistrar(engine::PluginRegistrar& registrar) {
  GtkWidget* view = registrar.view();
  registrar.setMethodHandler(
      kChannel, [view](const engine::MethodCall& call, engine::MethodResponder respond) {
        if (call.method == "setTitle") {
          auto title = engine::requireString(call.arguments, "title");
          GtkWindow* window = nativeWindow(view);
          if (window != nullptr) {
            gtk_window_set_title(window, title.c_str());
          }
          respond.success(window != nullptr);
        } else if (call.method == "whenReady") {
          whenReady(view, respond);
        } else {
          respond.notImplemented(call.method);
        }
      });
}

}  // namespace ov::plugins
