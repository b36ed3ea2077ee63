#include "ui/bridge_cache.h"

#include <atk/atk.h>
#include <dlfcn.h>

namespace ov::ui {

namespace {

// The bridge's register of the accessibles it has handed out: its table of known accessibles
// forgets the one this register's "object-deregistered" signal names, which is how the bridge's
// own defunct handling takes one out. Said twice (by it and here), the second finds nothing.
// Null without the bridge, or with a bridge that has no such register.
GObject* bridgeRegister() {
  static auto* const slot = reinterpret_cast<GObject**>(dlsym(RTLD_DEFAULT, "spi_global_register"));
  GObject* found = slot != nullptr ? *slot : nullptr;
  return found != nullptr && g_signal_lookup("object-deregistered", G_OBJECT_TYPE(found)) != 0
             ? found
             : nullptr;
}

gboolean onStateChange(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 3 || !G_VALUE_HOLDS_STRING(&values[1]) || !G_VALUE_HOLDS_BOOLEAN(&values[2]))
    return TRUE;
  if (g_strcmp0(g_value_get_string(&values[1]), "defunct") != 0 || !g_value_get_boolean(&values[2]))
    return TRUE;
  auto* accessible = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (GObject* registry = bridgeRegister(); registry != nullptr && accessible != nullptr)
    g_signal_emit_by_name(registry, "object-deregistered", accessible);
  return TRUE;
}

}  // namespace

void keepBridgeCacheCurrent() {
  static const bool installed =
      atk_add_global_event_listener(onStateChange, "Gtk:AtkObject:state-change") != 0;
  (void)installed;
}

}  // namespace ov::ui
