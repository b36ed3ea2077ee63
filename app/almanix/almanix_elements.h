#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <string>
#include <vector>

#include "ui/palette.h"

namespace ov {

// Small pieces the Almanix views share.

// A button showing only a symbol, named for screen readers and tooltips.
Gtk::Button* almanixIconButton(const std::string& icon, const std::string& name);
// A button with a symbol before its label.
Gtk::Button* almanixLabelButton(const std::string& icon, const std::string& label,
                                const char* cssClass = "ov-filled-button");
// A centred symbol above centred lines of text.
Gtk::Box* almanixMessage(const std::string& icon, const std::vector<std::string>& lines,
                         ui::Rgba iconColor = ui::palette::kGrey);
// A centred, running progress spinner.
Gtk::Widget* almanixSpinner();

}  // namespace ov
