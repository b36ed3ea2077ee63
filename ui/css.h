#pragma once

#include <gtkmm/widget.h>

#include <initializer_list>
#include <string>

namespace ov::ui {

// Style rules for this one widget (selector "*"), above the theme, with their colours in the
// variant of the theme; replaces earlier rules given
// to the same widget through this function.
void setWidgetCss(Gtk::Widget& widget, const std::string& declarations);
// The rules last given to the widget through setWidgetCss; empty when none.
std::string widgetCssOf(const Gtk::Widget& widget);

void addClasses(Gtk::Widget& widget, std::initializer_list<const char*> classes);

}  // namespace ov::ui
