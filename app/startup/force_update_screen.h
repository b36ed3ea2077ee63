#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/startup/version_gate.h"
#include "platform/async/task_scope.h"
#include "ui/icon.h"

namespace ov {
namespace desktop {
class Launcher;
}

// The blocking page of a run whose version is no longer allowed. English only, no way onwards.
class ForceUpdateScreen : public Gtk::Box {
 public:
  // `launcher` opens the store's page; it outlives the screen.
  ForceUpdateScreen(VersionGateResult versionGate, const desktop::Launcher& launcher);

  static constexpr const char* kDefaultMessage =
      "A newer version of the Orvanta app is available. Please update to continue.";

 private:
  void openStore();
  void showMessage(const std::string& text);
  async::Task<void> launch(std::string url);

  VersionGateResult versionGate_;
  const desktop::Launcher& launcher_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 16};
  ui::Icon icon_;
  Gtk::Label title_;
  Gtk::Label message_;
  Gtk::Label versions_;
  Gtk::Button storeButton_;
  Gtk::Button closeButton_;
  async::TaskScope scope_{"ForceUpdateScreen"};
};

}  // namespace ov
