#include "ui/reflowing_text_view.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include "tests/support/ui_harness.h"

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
