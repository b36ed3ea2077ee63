#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace ov::hormone_views {

// A wrapping, left-aligned label styled by CSS declarations (managed).
Gtk::Label& text(const std::string& value, const std::string& css = {});
// A small grey upper-case label over its text, 2 apart, as the cards' sections are (managed).
Gtk::Widget& section(const std::string& label, const std::string& value);
// An outlined-free teal text button with an icon before its label (managed).
Gtk::Button& iconTextButton(const std::string& icon, const std::string& label,
                            std::function<void()> onPressed);

}  // namespace ov::hormone_views
