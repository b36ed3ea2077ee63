#pragma once

#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <any>
#include <memory>
#include <vector>

#include "ui/focus.h"
#include "ui/navigator.h"
#include "ui/shell_lookup.h"
#include "ui/snackbar_host.h"

namespace ov::ui {

// The window's content: the page stack, the transient messages at the bottom and the modal
// layers (dialogs, sheets) above both. A page taller than the window scrolls as a whole: it never
// makes the window taller. It also takes the back keys for the whole window (Escape
// clears a text field with text first) and F6 (from pane to pane), scrolls the focused control
// into view and gives the focus back to the opener of a closed layer. It hands
// its parts to the widgets inside it through the shell lookup.
class Shell : public Gtk::Overlay, public ModalHost {
 public:
  // The first page; a managed widget.
  explicit Shell(Gtk::Widget& rootPage);
  ~Shell() override;

  Navigator& navigator() { return navigator_; }
  SnackbarHost& snackbars() { return snackbars_; }

  void showModal(ModalLayer& layer) override;
  void removeModal(ModalLayer& layer, std::any result) override;
  ModalLayer* topModal() const { return modals_.empty() ? nullptr : modals_.back(); }
  std::size_t modalCount() const { return modals_.size(); }

  // The shell of the window the widget is in.
  static Shell* of(const Gtk::Widget& widget);

 protected:
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  bool onKeyPress(GdkEventKey* event);

  Gtk::ScrolledWindow pages_;
  Navigator navigator_;
  SnackbarHost snackbars_;
  ShellParts parts_{&navigator_, &snackbars_, this};
  std::vector<ModalLayer*> modals_;
  std::vector<FocusReturn> openers_;  // one per modal layer: where the focus goes back
  sigc::connection keys_;
  sigc::connection focusFollower_;
};

}  // namespace ov::ui
