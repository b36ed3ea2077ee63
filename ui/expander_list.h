#pragma once

#include <gtkmm/expander.h>
#include <gtkmm/listbox.h>

#include <functional>
#include <string>

namespace ov::ui {

// A list of collapsible entries. An entry's body is built the first time it is opened, so long
// lists stay cheap.
class ExpanderList : public Gtk::ListBox {
 public:
  using BodyBuilder = std::function<Gtk::Widget*()>;  // returns a managed widget

  ExpanderList();

  Gtk::Expander& addEntry(const std::string& title, BodyBuilder buildBody);
  void clear();
  std::size_t entryCount() const { return get_children().size(); }
};

}  // namespace ov::ui
