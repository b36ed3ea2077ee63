#pragma once

#include <gtkmm/widget.h>

#include <initializer_list>
#include <string>

namespace ov::ui {

// Style rules for this one widget (selector "*"), above the theme, with their colours in the
// variant of the theme; replaces earlier rules given
// to the same widget through this function.
void setWidgetCss(Gtk::Widget& widget, const std::string& declarations);

void addClasses(Gtk::Widget& widget, std::initializer_list<const char*> classes);

}  // namespace ov::ui
