#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace ov {

// One field of the sign-in flow's forms: its title, the entry with a hint, and the text of a
// failed check under it.
class FlowField : public Gtk::Box {
 public:
  enum class Kind { text, email, password, code };

  explicit FlowField(Kind kind);

  Gtk::Entry& entry() { return entry_; }
  std::string text() const { return entry_.get_text(); }
  void setTexts(const std::string& title, const std::string& hint);
  void setError(const std::optional<std::string>& error);
  // A standing note under the entry (the password rules); empty hides it.
  void setHelp(const std::string& help);
  // Shows the error (if any); true when there is none.
  bool check(const std::optional<std::string>& error);

 private:
  Gtk::Label title_;
  Gtk::Entry entry_;
  Gtk::Label help_;
  Gtk::Label error_;
};

}  // namespace ov
