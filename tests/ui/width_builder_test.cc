#include "ui/width_builder.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>

#include <algorithm>
#include <vector>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

using test::UiHarness;

struct Built {
  std::vector<std::pair<int, int>> calls;  // class, width
  WidthBuilder::Builder builder() {
    return [this](int widthClass, int width) {
      calls.emplace_back(widthClass, width);
      return Gtk::manage(new Gtk::Label(widthClass ? "wide" : "narrow"));
    };
  }
};

TEST(WidthBuilder, RebuildsExactlyAtTheBreakpoint) {
  struct Case {
    Boundary boundary;
    int below, at, above;  // widths and the class each must give
    int classBelow, classAt, classAbove;
  } cases[] = {
      {Boundary::atLeast, 699, 700, 701, 0, 1, 1},
      {Boundary::greaterThan, 599, 600, 601, 0, 0, 1},
  };
  for (const auto& c : cases) {
    UiHarness ui(c.below, 400);
    Built built;
    const double breakpoint = c.boundary == Boundary::atLeast ? 700 : 600;
    WidthBuilder builder({breakpoint}, c.boundary, built.builder());
    ui.show(builder);
    EXPECT_EQ(builder.currentClass(), c.classBelow);
    ASSERT_TRUE(ui.resize(c.at, 400));
    EXPECT_EQ(builder.currentClass(), c.classAt);
    ASSERT_TRUE(ui.resize(c.above, 400));
    EXPECT_EQ(builder.currentClass(), c.classAbove);
    // Built once per class change, with the width that caused it.
    const int changes = 1 + (c.classAt != c.classBelow) + (c.classAbove != c.classAt);
    ASSERT_EQ(static_cast<int>(built.calls.size()), changes);
    EXPECT_EQ(built.calls.front(), std::make_pair(c.classBelow, c.below));
    EXPECT_EQ(built.calls.back().first, c.classAbove);
    EXPECT_NE(ui.findByText(c.classAbove ? "wide" : "narrow"), nullptr);
  }
}

TEST(WidthBuilder, NarrowWindowIsNotHeldOpenByWideContent) {
  UiHarness ui(800, 300);
  WidthBuilder builder({600}, Boundary::atLeast, [](int widthClass, int) -> Gtk::Widget* {
    auto* label = Gtk::manage(new Gtk::Label(widthClass ? "a wide layout" : "narrow"));
    if (widthClass)
      label->set_size_request(790, -1);
    return label;
  });
  ui.show(builder);
  EXPECT_EQ(builder.currentClass(), 1);
  ASSERT_TRUE(ui.resize(400, 300));
  EXPECT_EQ(builder.currentClass(), 0);
  EXPECT_NE(ui.findByText("narrow"), nullptr);
}

TEST(WidthBuilder, FreshContentIsNeverGivenLessThanItsMinimumHeight) {
  UiHarness ui(500, 300);
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL);
  int smallest = -1;
  WidthBuilder builder({400}, Boundary::atLeast, [&](int widthClass, int) -> Gtk::Widget* {
    auto* button = Gtk::manage(new Gtk::ToggleButton(widthClass ? "wide" : "narrow"));
    button->set_size_request(-1, 40);
    button->signal_size_allocate().connect([&](Gtk::Allocation& given) {
      smallest = smallest < 0 ? given.get_height() : std::min(smallest, given.get_height());
    });
    return button;
  });
  column.pack_start(builder, Gtk::PACK_SHRINK);
  ui.show(column);
  ASSERT_TRUE(ui.resize(300, 300));
  EXPECT_EQ(builder.currentClass(), 0);
  ASSERT_GE(smallest, 0);
  EXPECT_GE(smallest, 40);
}

}  // namespace
}  // namespace ov::ui
