#pragma once

#include <gtkmm/expander.h>
#include <gtkmm/listbox.h>

#include <functional>
#include <string>

#include "ui/palette.h"

namespace ov::ui {

// A list of collapsible entries. An entry's body is built the first time it is opened, so long
// lists stay cheap.
class ExpanderList : public Gtk::ListBox {
 public:
  using BodyBuilder = std::function<Gtk::Widget*()>;  // returns a managed widget

  ExpanderList();

  Gtk::Expander& addEntry(const std::string& title, BodyBuilder buildBody);
  // An entry drawn as a card: its head is a widget, a screen reader reads `name`, and the card
  // is outlined in `outline`.
  Gtk::Expander& addCard(Gtk::Widget& head, const std::string& name, Rgba outline,
                         BodyBuilder buildBody);
  void clear();
  std::size_t entryCount() const { return get_children().size(); }

 private:
  Gtk::Expander& addExpander(Gtk::Expander& expander, BodyBuilder buildBody);
};

}  // namespace ov::ui
