#pragma once

#include <gtkmm/label.h>
#include <gtkmm/textview.h>

#include <string>

#include "app/group_chat/room/message_content_view.h"
#include "tests/support/ui_harness.h"

namespace ov::testing {

// What a message's view shows: the visible label's text, or the text view's with each chip's
// label in place of its anchor.
inline std::string shownText(const MessageContentView& view) {
  Gtk::TextView* rich = view.richText();
  if (rich == nullptr || !rich->get_visible()) {
    for (const Gtk::Widget* child : view.get_children()) {
      if (const auto* label = dynamic_cast<const Gtk::Label*>(child); label && label->get_visible())
        return label->get_text();
    }
    return "";
  }
  std::string shown;
  auto buffer = rich->get_buffer();
  for (auto it = buffer->begin(); it != buffer->end(); ++it) {
    if (auto anchor = it.get_child_anchor()) {
      for (Gtk::Widget* chip : anchor->get_widgets())
        shown += test::UiHarness::textOf(*chip);
      continue;
    }
    shown += Glib::ustring(1, it.get_char());
  }
  return shown;
}

}  // namespace ov::testing
