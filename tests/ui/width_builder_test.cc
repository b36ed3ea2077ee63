#include "ui/width_builder.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>

#include <algorithm>
#include <vector>

#include "tests/support/ui_harness.h"
#include "ui/bounded_width.h"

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

TEST(WidthBuilder, FirstFrameIsOneLayoutPassAndABreakpointOneRebuild) {
  struct Case {
    const char* name;
    int maxWidth;      // of a bounded column around the builder; 0: a padded box instead
    int narrow, wide;  // the builder's width in a window 800 and 1000 wide
  } cases[] = {{"padded box", 0, 800 - 30 - 10 - 20, 1000 - 30 - 10 - 20},
               {"bounded column", 850, 800 - 20, 850 - 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiHarness ui(800, 300);
    Gtk::Box page(Gtk::ORIENTATION_VERTICAL);
    ui.show(page);
    // Content put into a window already shown, as a screen's content is.
    Built built;
    auto* builder = Gtk::manage(new WidthBuilder({900}, Boundary::atLeast, built.builder()));
    builder->set_margin_end(20);
    Gtk::Container* root = nullptr;
    if (c.maxWidth > 0) {
      root = Gtk::manage(new BoundedWidth(1.0, c.maxWidth));
      root->add(*builder);
    } else {
      auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
      box->set_margin_start(30);
      box->set_border_width(5);
      box->pack_start(*builder, Gtk::PACK_SHRINK);
      root = box;
    }
    int allocations = 0;
    root->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
    page.pack_start(*root, Gtk::PACK_SHRINK);
    root->show_all();
    ui.settle();
    EXPECT_EQ(allocations, 1);
    ASSERT_EQ(built.calls.size(), 1u);
    EXPECT_EQ(built.calls.front(), std::make_pair(0, c.narrow));
    EXPECT_EQ(builder->get_allocated_width(), c.narrow);
    EXPECT_GT(builder->get_allocated_height(), 1);

    // Across the breakpoint: built again once, after the allocation that crossed it.
    ASSERT_TRUE(ui.resize(1000, 300));
    EXPECT_EQ(builder->currentClass(), c.wide >= 900 ? 1 : 0);
    ASSERT_EQ(built.calls.size(), c.wide >= 900 ? 2u : 1u);
    EXPECT_EQ(builder->get_allocated_width(), c.wide);
    EXPECT_NE(ui.findByText(c.wide >= 900 ? "wide" : "narrow"), nullptr);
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
