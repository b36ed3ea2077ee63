#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace ov::ui {

// The words the toolkit's own controls say in tooltips and to screen readers.
struct ToolkitTexts {
  std::string back = "Back";
  std::string clear = "Clear";
  std::string close = "Close";
  std::string loading = "Loading";
  bool operator==(const ToolkitTexts&) const = default;
};

// Gives the widgets at and below root (popovers, menus and dialogs included) these texts, in
// place of any given before; the widgets that watch them render again.
void provideToolkitTexts(Gtk::Widget& root, ToolkitTexts texts);

// Calls render with the texts in effect at the widget (from the nearest root above it, else the
// English defaults) now, whenever they change and when the widget moves under another root;
// stops when the widget is destroyed.
void watchToolkitTexts(Gtk::Widget& widget, std::function<void(const ToolkitTexts&)> render);

}  // namespace ov::ui
