#pragma once

#include <gtkmm/stack.h>

#include <any>
#include <functional>
#include <vector>

#include "ui/focus.h"

namespace ov::ui {

// The full-window page stack. Pages are managed widgets; the navigator owns them from push until
// they are popped. The page that was pushed with an on-return action gets it called with the
// result it was popped with (an empty std::any when it was closed without one, e.g. by the back
// key). A new page gets the focus on its first field (else its first control); a closed page
// gives it back to the control that had it when the page opened.
class Navigator : public Gtk::Stack {
 public:
  using OnReturn = std::function<void(const std::any& result)>;

  explicit Navigator(Gtk::Widget& root);

  void push(Gtk::Widget& page, OnReturn onReturn = {});
  // Closes the top page; false (and nothing happens) when only the first page is left.
  bool pop(std::any result = {});
  // Pops every page above the first.
  void popToRoot();

  // A page that goes back inside itself first (a wizard's earlier step) answers true when it
  // took that step, false to let itself close.
  using BackHandler = std::function<bool()>;
  void setBackHandler(Gtk::Widget& page, BackHandler handler);
  // What the back button and the back key do: the top page's handler first, else pop().
  bool back();

  bool canPop() const { return pages_.size() > 1; }
  std::size_t depth() const { return pages_.size(); }
  Gtk::Widget* top() const { return pages_.back().widget; }
  // Position of the page holding the widget (0 is the first page), or -1.
  int pageIndexOf(const Gtk::Widget& widget) const;

  sigc::signal<void()>& signal_changed() { return changed_; }

  // The navigator that shows the widget (or that of the shell it is in).
  static Navigator* of(const Gtk::Widget& widget);

 private:
  struct Page {
    Gtk::Widget* widget;
    OnReturn onReturn;
    FocusReturn opener;  // the control that had the focus when the page opened
    BackHandler backHandler = {};
  };
  std::vector<Page> pages_;
  sigc::signal<void()> changed_;
  int serial_ = 0;
};

}  // namespace ov::ui
