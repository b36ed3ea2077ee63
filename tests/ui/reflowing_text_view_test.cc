#include "ui/reflowing_text_view.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "tests/support/ui_harness.h"
#include "ui/wrap_box.h"

namespace ov::ui {
namespace {

using test::UiHarness;

// Laid out at 900 px, a wrapped view narrows with its window to 360 px; GTK's own text view keeps
// its widest line as its minimum and holds the window wide.
TEST(ReflowingTextViewTest, AViewLaidOutWideNarrowsWithItsWindow) {
  UiHarness ui(900, 600);
  auto* view = Gtk::make_managed<ReflowingTextView>();
  view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  view->set_left_margin(6);
  view->set_right_margin(6);
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += "Pharmacogenomic ";
  view->get_buffer()->set_text(text);
  // Packed at the top of a column, as an answer in its bubble.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->pack_start(*view, Gtk::PACK_SHRINK);
  column->show_all();
  ui.show(*column);
  ui.settle();
  ASSERT_GT(view->get_allocated_width(), 800);

  for (const int width : {360, 700, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui.resize(width, 600));
    EXPECT_LE(view->get_allocated_width(), width);
    int minimum = 0;
    int natural = 0;
    view->get_preferred_width(minimum, natural);
    EXPECT_LE(minimum, 6 + 6 + ReflowingTextView::kNarrowest);
    // Every wrapped line is inside the view: it asked for the height its new width needs.
    view->get_preferred_height(minimum, natural);
    EXPECT_EQ(view->get_allocated_height(), minimum);
  }
}

// Given the width it would like (its text's), a view with widgets in its text and a long address
// takes that width where there is room and still narrows with its window: it never asks for more
// than that width, nor makes it its minimum.
TEST(ReflowingTextViewTest, AViewGivenANaturalWidthTakesItWhereThereIsRoomAndNarrows) {
  UiHarness ui(900, 600);
  auto* view = Gtk::make_managed<ReflowingTextView>();
  view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  view->set_left_margin(6);
  view->set_right_margin(6);
  auto buffer = view->get_buffer();
  buffer->set_text("Read ");
  auto* chip = Gtk::make_managed<Gtk::Button>("a chip");
  view->add_child_at_anchor(*chip, buffer->create_child_anchor(buffer->end()));
  buffer->insert(buffer->end(),
                 " at https://example.com/a-very-long-unbroken-address-that-runs-on-and-on-and-on");
  view->setNaturalWidth(500);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  view->set_halign(Gtk::ALIGN_START);
  column->pack_start(*view, Gtk::PACK_SHRINK);
  column->show_all();
  ui.show(*column);
  ui.settle();
  EXPECT_EQ(view->get_allocated_width(), 500);

  for (const int width : {360, 200, 900}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui.resize(width, 600));
    EXPECT_EQ(view->get_allocated_width(), std::min(width, 500));
    int minimum = 0;
    int natural = 0;
    view->get_preferred_width(minimum, natural);
    EXPECT_LE(minimum, 6 + 6 + ReflowingTextView::kNarrowest);
    EXPECT_EQ(natural, 500);
    view->get_preferred_height(minimum, natural);
    EXPECT_EQ(view->get_allocated_height(), minimum);
  }

  view->setNaturalWidth(40);
  int minimum = 0;
  int natural = 0;
  view->get_preferred_width(minimum, natural);
  EXPECT_EQ(natural, 40);
  EXPECT_LE(minimum, 40);
}

// A chat answer's bubble: the text, and below it the parts built when the answer has come (chips
// that wrap). GTK's text view sizes as if its height did not depend on its width, and a column
// that holds only such views and a box asked how it sizes while its resize was pending (its chips
// not yet added) kept that answer: it then asked its parts for their height at their narrowest,
// where the chips wrap into a run each, and the bubble was three runs tall below its text.
TEST(ReflowingTextViewTest, AColumnOfAWrappedViewAsksItsPartsForTheirHeightAtItsWidth) {
  for (const int width : {1280, 700}) {
    SCOPED_TRACE(width);
    UiHarness ui(width, 800);
    auto* view = Gtk::make_managed<ReflowingTextView>();
    view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    view->get_buffer()->set_text("Your depression report lists two results that matter.");
    auto* parts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    auto* status = Gtk::make_managed<Gtk::Label>("Reading your reports");
    parts->pack_start(*status, Gtk::PACK_SHRINK);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    column->set_valign(Gtk::ALIGN_START);
    column->pack_start(*view, Gtk::PACK_SHRINK);
    column->pack_end(*parts, Gtk::PACK_SHRINK);
    column->show_all();
    ui.show(*column);
    ui.settle();

    parts->remove(*status);
    // Anything may ask how a widget sizes between a change and the next layout.
    column->get_request_mode();
    auto* chips = Gtk::make_managed<WrapBox>(6, 6);
    for (const char* label : {"1 · Depression · HTR2A", "2 · Depression side effects · CYP2C19",
                              "3 · Depression side effects · HTR2A"})
      chips->add(*Gtk::make_managed<Gtk::Button>(label));
    parts->pack_start(*chips, Gtk::PACK_SHRINK);
    parts->show_all();
    ui.settle();

    const std::vector<Gtk::Widget*> shown = chips->get_children();
    ASSERT_EQ(shown.size(), 3u);
    // One run at either width: the chips are side by side.
    EXPECT_EQ(shown.front()->get_allocation().get_y(), shown.back()->get_allocation().get_y());
    int minimum = 0;
    int natural = 0;
    chips->get_preferred_height_for_width(chips->get_allocated_width(), minimum, natural);
    EXPECT_EQ(chips->get_allocated_height(), minimum);
    view->get_preferred_height(minimum, natural);
    EXPECT_EQ(view->get_allocated_height(), minimum);
    EXPECT_EQ(column->get_allocated_height(),
              view->get_allocated_height() + 8 + chips->get_allocated_height());
  }
}

TEST(ReflowingTextViewTest, AViewThatDoesNotWrapKeepsItsLineAsItsMinimum) {
  UiHarness ui(900, 600);
  auto* view = Gtk::make_managed<ReflowingTextView>();
  view->get_buffer()->set_text("A single line that does not wrap, as wide as its text.");
  view->show();
  ui.show(*view);
  ui.settle();
  int minimum = 0;
  int natural = 0;
  view->get_preferred_width(minimum, natural);
  EXPECT_GT(minimum, 200);
}

}  // namespace
}  // namespace ov::ui
