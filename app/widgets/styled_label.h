#pragma once

#include <gtkmm/label.h>

#include <string>

namespace ov {

// A managed label that wraps, starts at the left and carries the given CSS declarations.
Gtk::Label& styledLabel(const std::string& text, const std::string& css = {});

}  // namespace ov
