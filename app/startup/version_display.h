#pragma once

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <string>

namespace ov {

// "Version: 1.4.2" under the sign-in form; a click adds or removes the build number.
class VersionDisplay : public Gtk::EventBox {
 public:
  VersionDisplay(std::string version, std::int64_t build);

  // The line for the given state.
  static std::string text(const std::string& version, std::int64_t build, bool showBuild);
  std::string text() const { return label_.get_text(); }

 protected:
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  std::string version_;
  std::int64_t build_;
  bool showBuild_ = false;
  Gtk::Label label_;
};

}  // namespace ov
