#pragma once

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>
#include <string>

#include "platform/async/fake_timers.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/navigator.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/toolkit.h"

namespace ov::testing {

// A forum screen in a shell under Xvfb: pushed over a first page, found by accessible names,
// checked for unnamed controls and photographed in both themes.
class ForumUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  void TearDown() override { useDarkTheme(false); }

  static void useDarkTheme(bool dark) {
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = dark;
  }

  void open(Gtk::Widget& screen) {
    shell_ = Gtk::make_managed<ui::Shell>(*Gtk::make_managed<Gtk::Box>());
    shell_->snackbars().useTimers(snackbarTimers_);
    ui_.show(*shell_);
    shell_->navigator().push(screen);
    ui_.settle();
  }

  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : ui_.findAll({}))
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    return nullptr;
  }

  void waitForNamed(const std::string& name, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
    ui_.pumpUntil([&] { return named(name) != nullptr; }, file, line);
  }

  void waitForText(const std::string& text, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
    ui_.pumpUntil([&] { return ui_.findByText(text) != nullptr; }, file, line);
  }

  // Focuses the control and presses Enter, as a keyboard user does.
  void activateByKeyboard(Gtk::Widget& control) {
    control.grab_focus();
    ui_.pressKey(GDK_KEY_Return);
    ui_.settle();
  }

  std::string snackbarText() {
    ui::SnackbarHost* host = ui::SnackbarHost::of(*shell_);
    return host != nullptr ? host->currentText() : "";
  }

  void screenshot(const std::string& name) {
    std::cout << "screenshot " << ui_.screenshot(name) << "\n";
  }

  ui::Navigator& navigator() { return shell_->navigator(); }

  // A message stays until the test moves its time on, so the test reads it however busy the
  // machine is.
  async::FakeTimers snackbarTimers_;
  test::UiHarness ui_;
  ui::Shell* shell_ = nullptr;
};

// A page that stands for another module's screen.
inline Gtk::Widget* stubPage(const std::string& name) {
  auto* page = Gtk::make_managed<Gtk::Label>(name);
  page->set_name(name);
  return page;
}

}  // namespace ov::testing
