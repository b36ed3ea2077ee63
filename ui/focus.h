#pragma once

#include <gdk/gdk.h>
#include <gtkmm/widget.h>

#include <memory>

namespace ov::ui {

// Whether the widget is on the screen as far as its own tree says: it and every container around
// it are visible, and none hides it as a stack hides its other pages.
bool isShown(const Gtk::Widget& widget);

// The first text field of the tree that is shown and takes text, or nullptr.
Gtk::Widget* firstField(Gtk::Widget& root);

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
  // Whether it is that widget (false when none was kept or it is gone).
  bool is(const Gtk::Widget* widget) const;

 private:
  std::shared_ptr<GWeakRef> widget_;
};

}  // namespace ov::ui
