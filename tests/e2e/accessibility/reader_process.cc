// A screen reader that lives for one read: a new process that connects to the accessibility bus,
// registers the listeners a reader registers, asks the program for its whole cache of accessibles
// (as a reader that attaches does), walks its tree asking every node for its role, name and
// states, and exits without saying goodbye. Usage: reader_process PID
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

int walk(AtspiAccessible* node, int depth) {
  if (depth > 200)
    return 0;
  g_free(atspi_accessible_get_role_name(node, nullptr));
  g_free(atspi_accessible_get_name(node, nullptr));
  if (AtspiStateSet* states = atspi_accessible_get_state_set(node))
    g_object_unref(states);
  int count = 1;
  const int children = atspi_accessible_get_child_count(node, nullptr);
  for (int i = 0; i < children; ++i) {
    if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr)) {
      count += walk(child, depth + 1);
      g_object_unref(child);
    }
  }
  return count;
}

// The program's whole cache, read by its own bus name over a connection of this reader's.
bool readCache(const char* busName) {
  const char* address = g_getenv("AT_SPI_BUS_ADDRESS");
  if (address == nullptr)
    return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "reader: %s\n", error->message);
    g_error_free(error);
    return false;
  }
  GVariant* items = g_dbus_connection_call_sync(
      bus, busName, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems", nullptr, nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (items != nullptr)
    g_variant_unref(items);
  else
    g_error_free(error);
  g_object_unref(bus);
  return true;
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
  const int count = atspi_accessible_get_child_count(desktop, nullptr);
  for (int i = 0; i < count; ++i) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (application == nullptr)
      continue;
    if (atspi_accessible_get_process_id(application, nullptr) == guint(pid)) {
      readCache(application->parent.app->bus_name);
      nodes += walk(application, 0);
    }
    g_object_unref(application);
  }
  g_object_unref(desktop);
  std::printf("%d\n", nodes);
  // Gone as a reader that is closed or crashes: no listener is taken back.
  std::fflush(stdout);
  _exit(0);
}
