#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>

namespace ov::ui {

// What assistive technologies read for the widget: its accessible name, else its tooltip (the
// name GTK gives a control without a label), else "".
std::string accessibleName(Gtk::Widget& widget);
// Names the widget for assistive technologies.
void setAccessibleName(Gtk::Widget& widget, const std::string& name);
// An icon-only control: the tooltip and the accessible name say the same.
void nameIconControl(Gtk::Widget& widget, const std::string& name);
// Links a label to the control it titles, both ways, so a screen reader reads the label with
// the control and a click on the label focuses it.
void linkLabel(Gtk::Label& label, Gtk::Widget& control);
// The text of a failed check or attempt under the field it is about, shown (empty: hidden) and
// tied to it: a screen reader says it when it appears and reads it with the field.
void showFieldError(Gtk::Label& label, Gtk::Widget& field, const std::string& error);
// A transient message or banner: read out by screen readers when it shows or its text changes.
void markAsNotification(Gtk::Widget& widget, const std::string& text);

}  // namespace ov::ui
