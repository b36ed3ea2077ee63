#pragma once

#include <any>

namespace Gtk {
class Widget;
}

namespace ov::ui {

class ModalLayer;
class Navigator;
class SnackbarHost;

// Where modal layers go: over the whole window, above the pages and the messages.
class ModalHost {
 public:
  // Puts a layer (a managed widget) on top and moves the focus into it.
  virtual void showModal(ModalLayer& layer) = 0;
  // Takes a layer off; its closed action runs with the result.
  virtual void removeModal(ModalLayer& layer, std::any result) = 0;

 protected:
  ~ModalHost() = default;
};

// What a shell hands down to the widgets inside it. A widget finds it by walking up to the
// widget that registered it, so the navigator, the snack bar host and the modal layers never need
// the shell itself.
struct ShellParts {
  Navigator* navigator = nullptr;
  SnackbarHost* snackbars = nullptr;
  ModalHost* modals = nullptr;
};

// Registers `parts` on `owner`; they must stay valid while registered. Null removes them.
void registerShellParts(Gtk::Widget& owner, ShellParts* parts);
// The parts registered on the nearest of `widget` and its ancestors; null when none has any.
ShellParts* shellPartsOf(const Gtk::Widget& widget);
// The parts registered on exactly this widget; null when it has none.
ShellParts* registeredShellParts(const Gtk::Widget& widget);

}  // namespace ov::ui
