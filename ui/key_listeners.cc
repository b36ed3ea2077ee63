#include "ui/key_listeners.h"

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace ov::ui {

namespace {

void (*gtkRemove)(guint) = nullptr;

bool handlingKey() {
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr)
    return false;
  const GdkEventType type = gdk_event_get_event_type(event);
  gdk_event_free(event);
  return type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE;
}

gboolean removeOnceHandled(gpointer id) {
  // Waiting for an answer, the bridge runs the main loop inside the key's handling.
  if (handlingKey())
    return G_SOURCE_CONTINUE;
  gtkRemove(GPOINTER_TO_UINT(id));
  return G_SOURCE_REMOVE;
}

void removeListener(guint id) {
  if (handlingKey())
    g_timeout_add(50, removeOnceHandled, GUINT_TO_POINTER(id));
  else
    gtkRemove(id);
}

}  // namespace

void deferKeyListenerRemoval() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  if (util->remove_key_event_listener != nullptr &&
      util->remove_key_event_listener != removeListener) {
    gtkRemove = util->remove_key_event_listener;
    util->remove_key_event_listener = removeListener;
  }
  g_type_class_unref(util);
}

}  // namespace ov::ui
