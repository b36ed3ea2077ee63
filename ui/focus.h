#pragma once

#include <gdk/gdk.h>
#include <gtkmm/widget.h>

#include <memory>

namespace ov::ui {

// Gives the keyboard focus to the first text field in the tree, else to its first control in
// reading order; false when nothing in it can take the focus.
bool focusFirstField(Gtk::Widget& root);

// Scrolls every scrolled window around the widget so that it is in view (a control reached with
// Tab below the fold comes up).
void scrollIntoView(Gtk::Widget& widget);

// What a back key does to the focused widget first: Escape in a text field with text clears it,
// Alt+Left there moves the cursor. True when the key was used so (the page must stay).
bool keyStaysInTextField(Gtk::Widget* focused, guint keyval, GdkModifierType state);

// The control that had the focus when it was taken, given the focus back later if it still
// exists and is shown.
class FocusReturn {
 public:
  FocusReturn() = default;
  // The window's focused widget now.
  static FocusReturn fromWindowOf(Gtk::Widget& widget);
  void restore() const;

 private:
  std::shared_ptr<GWeakRef> widget_;
};

}  // namespace ov::ui
