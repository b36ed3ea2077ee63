#include "ui/exclusive_state.h"

namespace ov::ui {

namespace {

const char* const kStateKey = "ov-exclusive-state";

}  // namespace

void markExclusiveState(Gtk::Widget& widget, std::string_view group, std::string_view state) {
  g_object_set_data_full(G_OBJECT(widget.gobj()), kStateKey,
                         new ExclusiveState{std::string(group), std::string(state)},
                         [](gpointer data) { delete static_cast<ExclusiveState*>(data); });
}

std::optional<ExclusiveState> exclusiveStateOf(const Gtk::Widget& widget) {
  const auto* mark = static_cast<const ExclusiveState*>(
      g_object_get_data(G_OBJECT(const_cast<GtkWidget*>(widget.gobj())), kStateKey));
  if (!mark)
    return std::nullopt;
  return *mark;
}

}  // namespace ov::ui
