// A screen reader that lives for one read: a new process that connects to the accessibility bus,
// registers the listeners a reader registers, asks the program for its whole cache of accessibles
// (as a reader that attaches does), walks its tree asking every node for its role, name and
// states, and exits without saying goodbye. Usage: reader_process PID. It prints the number of
// nodes it walked; then the number of accessibles in the cache, how many of them are defunct
// (their widget is gone: the program must not hand them out) and how many of those are scroll
// bars; then each shown node as
// "role<TAB>name<TAB>F" (F: focused, else "-").
#include <atspi/atspi.h>
#include <gio/gio.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kEvents[] = {"object:children-changed",
                                   "object:state-changed",
                                   "object:property-change",
                                   "object:text-changed",
                                   "window:",
                                   "focus:"};

void ignoreEvent(AtspiEvent* event, void*) {
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

int walk(AtspiAccessible* node, int depth, GString* shown) {
  if (depth > 200)
    return 0;
  gchar* role = atspi_accessible_get_role_name(node, nullptr);
  gchar* name = atspi_accessible_get_name(node, nullptr);
  if (AtspiStateSet* states = atspi_accessible_get_state_set(node)) {
    if (atspi_state_set_contains(states, ATSPI_STATE_SHOWING)) {
      g_string_append_printf(shown, "%s\t%s\t%s\n", role ? role : "", name ? name : "",
                             atspi_state_set_contains(states, ATSPI_STATE_FOCUSED) ? "F" : "-");
    }
    g_object_unref(states);
  }
  g_free(role);
  g_free(name);
  int count = 1;
  const int children = atspi_accessible_get_child_count(node, nullptr);
  for (int i = 0; i < children; ++i) {
    if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
      count += walk(child, depth + 1, shown);
      g_object_unref(child);
    }
  }
  return count;
}

struct Cache {
  gsize items = 0;
  gsize defunct = 0;
  gsize defunctScrollBars = 0;
};

// The program's whole cache, read by its own bus name over a connection of this reader's.
Cache readCache(const char* busName) {
  Cache cache;
  const char* address = g_getenv("AT_SPI_BUS_ADDRESS");
  if (address == nullptr)
    return cache;
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "reader: %s\n", error->message);
    g_error_free(error);
    return cache;
  }
  GVariant* items = g_dbus_connection_call_sync(
      bus, busName, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems", nullptr, nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (items != nullptr) {
    // Each item ends with its states, two words of bits.
    GVariant* list = g_variant_get_child_value(items, 0);
    cache.items = g_variant_n_children(list);
    for (gsize i = 0; i < cache.items; ++i) {
      GVariant* item = g_variant_get_child_value(list, i);
      GVariant* states = g_variant_get_child_value(item, g_variant_n_children(item) - 1);
      gsize words = 0;
      const auto* bits =
          static_cast<const guint32*>(g_variant_get_fixed_array(states, &words, sizeof(guint32)));
      if (words > 0 && (bits[0] & (1u << ATSPI_STATE_DEFUNCT)) != 0) {
        // The role comes third from the end: name, role, description, states.
        guint32 role = 0;
        g_variant_get_child(item, g_variant_n_children(item) - 3, "u", &role);
        ++(role == ATSPI_ROLE_SCROLL_BAR ? cache.defunctScrollBars : cache.defunct);
        if (role != ATSPI_ROLE_SCROLL_BAR) {
          const gchar* name = nullptr;
          g_variant_get_child(item, g_variant_n_children(item) - 4, "&s", &name);
          gchar* roleName = atspi_role_get_name(static_cast<AtspiRole>(role));
          std::fprintf(stderr, "reader: handed a defunct %s \"%s\"\n", roleName, name);
          g_free(roleName);
        }
      }
      g_variant_unref(states);
      g_variant_unref(item);
    }
    g_variant_unref(list);
    g_variant_unref(items);
  } else {
    g_error_free(error);
  }
  g_object_unref(bus);
  return cache;
}

}  // namespace

int main(int argc, char** argv) {
  int pid = 0;
  if (argc != 2 ||
      std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), pid).ec != std::errc{}) {
    std::fprintf(stderr, "usage: reader_process PID\n");
    return 2;
  }
  if (atspi_init() < 0)
    return 1;
  AtspiEventListener* listener = atspi_event_listener_new(ignoreEvent, nullptr, nullptr);
  for (const char* event : kEvents)
    atspi_event_listener_register(listener, event, nullptr);
  AtspiAccessible* desktop = atspi_get_desktop(0);
  int nodes = 0;
  Cache cache;
  GString* shown = g_string_new(nullptr);
  const int count = atspi_accessible_get_child_count(desktop, nullptr);
  for (int i = 0; i < count; ++i) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (application == nullptr)
      continue;
    if (atspi_accessible_get_process_id(application, nullptr) == guint(pid)) {
      cache = readCache(application->parent.app->bus_name);
      nodes += walk(application, 0, shown);
    }
    g_object_unref(application);
  }
  g_object_unref(desktop);
  std::printf("%d\n%zu %zu %zu\n%s", nodes, cache.items, cache.defunct, cache.defunctScrollBars,
              shown->str);
  // Gone as a reader that is closed or crashes: no listener is taken back.
  std::fflush(stdout);
  _exit(0);
}
