#include "tests/e2e/support/notifications.h"

#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <map>

namespace ov::testing {

namespace {

// Per process: the texts heard and not taken yet.
std::map<pid_t, std::vector<std::string>>& record() {
  static std::map<pid_t, std::vector<std::string>> heard;
  return heard;
}

std::string nameOf(AtspiAccessible* accessible) {
  gchar* name = atspi_accessible_get_name(accessible, nullptr);
  std::string out = name ? name : "";
  g_free(name);
  return out;
}

// A node becomes a notification (its role changes) when it shows its first one, and takes each
// later one as its name, also one with the same text; a name event carries the text shown then,
// not the one shown now.
void onEvent(AtspiEvent* event, void*) {
  AtspiAccessible* source = event->source;
  if (source == nullptr || atspi_accessible_get_role(source, nullptr) != ATSPI_ROLE_NOTIFICATION)
    return;
  const bool named = event->type != nullptr &&
                     std::string(event->type).starts_with("object:property-change:accessible-name");
  const char* carried = named && G_VALUE_HOLDS_STRING(&event->any_data)
                            ? g_value_get_string(&event->any_data)
                            : nullptr;
  const std::string text = carried != nullptr ? carried : nameOf(source);
  if (!text.empty())
    record()[pid_t(atspi_accessible_get_process_id(source, nullptr))].push_back(text);
}

}  // namespace

namespace {

bool& started() {
  static bool listening = false;
  return listening;
}

}  // namespace

bool Notifications::listening() {
  return started();
}

void Notifications::listen() {
  if (started())
    return;
  atspi_init();
  AtspiEventListener* listener = atspi_event_listener_new(&onEvent, nullptr, nullptr);
  started() =
      atspi_event_listener_register(listener, "object:property-change:accessible-role", nullptr) &&
      atspi_event_listener_register(listener, "object:property-change:accessible-name", nullptr);
  if (!started())
    ADD_FAILURE() << "cannot listen to the accessibility bus's events";
}

std::vector<std::string> Notifications::heard(pid_t pid) {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  return record()[pid];
}

std::optional<std::string> Notifications::take(pid_t pid, const std::string& prefix) {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  std::vector<std::string>& heard = record()[pid];
  for (std::size_t i = 0; i < heard.size(); ++i) {
    if (!heard[i].starts_with(prefix))
      continue;
    std::string text = heard[i];
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return text;
  }
  return std::nullopt;
}

}  // namespace ov::testing
