#pragma once

#include <gtkmm/entry.h>

#include <string>

namespace ov::ui {

// A text field with a search icon that reports every keystroke and has a clear button while it
// holds text.
class SearchField : public Gtk::Entry {
 public:
  explicit SearchField(const std::string& hint = {});

  // The text after each change (typing, deleting, clearing).
  sigc::signal<void(const std::string&)>& signal_query_changed() { return queryChanged_; }
  void clear() { set_text(""); }
  bool showsClearButton() const;
  // The clear button's tooltip, instead of the toolkit's "Clear".
  void setClearText(const std::string& text);

 private:
  void updateClearIcon();

  sigc::signal<void(const std::string&)> queryChanged_;
  std::string clearText_ = "Clear";
  bool ownClearText_ = false;
};

}  // namespace ov::ui
