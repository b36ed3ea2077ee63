#include "tests/support/ui_harness.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

namespace ov::test {
namespace {

TEST(UiHarnessTest, AClickOnAWidgetFreedMeanwhileFailsWithoutTouchingIt) {
  UiHarness ui;
  auto* box = Gtk::make_managed<Gtk::Box>();
  auto* button = Gtk::make_managed<Gtk::Button>("Go");
  box->add(*button);
  ui.show(*box);
  bool clicked = false;
  button->signal_clicked().connect([&] { clicked = true; });
  // Freed while the click lets the main loop run first, as a screen rebuilt from an answer is.
  Glib::signal_idle().connect_once([button] { delete button; });

  EXPECT_FALSE(ui.click(*button));
  EXPECT_FALSE(clicked);
}

}  // namespace
}  // namespace ov::test
