#include "ui/wrapped_label.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/expander.h>

#include "tests/support/label_lines.h"
#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

using test::UiHarness;

constexpr const char* kTitle = "Ultra-rapid metabolizer of codeine";

// Containers that hand their children the children's natural width: an expander's title and a
// row packed without expanding (as chips and pop-up rows are).
struct Holder {
  const char* name;
  std::function<Gtk::Widget&(Gtk::Widget& label)> wrap;
};

Gtk::Widget& inExpander(Gtk::Widget& label) {
  auto* expander = Gtk::manage(new Gtk::Expander());
  expander->set_label_widget(label);
  auto* body = Gtk::manage(new Gtk::Label("Body text"));
  body->set_name("body");
  expander->add(*body);
  expander->set_expanded(true);
  return *expander;
}

Gtk::Widget& inShrinkingRow(Gtk::Widget& label) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  row->pack_start(label, Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::manage(new Gtk::Label("3 genes")), Gtk::PACK_SHRINK);
  return *row;
}

TEST(WrappedLabelTest, ContainersThatGiveNaturalWidthsShowTheWholeTextAndNarrowOnesWrapByWords) {
  const Holder holders[] = {{"expander title", inExpander}, {"row", inShrinkingRow}};
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.name);
    UiHarness ui(600, 300);
    auto* label = Gtk::manage(new WrappedLabel(kTitle));
    auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
    column->pack_start(holder.wrap(*label), Gtk::PACK_SHRINK);
    column->show_all();
    ui.show(*column);

    // Room enough: one line, as wide as the text.
    test::LabelLines lines = test::labelLines(*label);
    EXPECT_EQ(lines.lines, 1);
    int minimum = 0, natural = 0;
    label->get_preferred_width(minimum, natural);
    EXPECT_EQ(label->get_allocated_width(), natural);
    EXPECT_LT(minimum * 2, natural);

    // Narrow: more lines, every break between words, and nothing past the window.
    ASSERT_TRUE(ui.resize(150, 300));
    ui.settle();
    lines = test::labelLines(*label);
    EXPECT_GT(lines.lines, 1);
    EXPECT_FALSE(lines.brokenInWord);
    int x = 0, y = 0;
    ASSERT_TRUE(label->translate_coordinates(ui.window(), 0, 0, x, y));
    EXPECT_LE(x + label->get_allocated_width(), ui.window().get_allocated_width());

    // An opened title ends above its body.
    if (Gtk::Widget* body = ui.findByName("body")) {
      int bodyX = 0, bodyY = 0;
      ASSERT_TRUE(body->translate_coordinates(ui.window(), 0, 0, bodyX, bodyY));
      EXPECT_LE(y + label->get_allocated_height(), bodyY);
    }
  }
}

TEST(WrappedLabelTest, ItsSmallestWidthFollowsATextSetLater) {
  UiHarness ui(400, 200);
  WrappedLabel label;
  label.show();
  EXPECT_EQ(label.get_width_chars(), -1);
  label.set_text("CYP2D6");
  EXPECT_EQ(label.get_width_chars(), 6);
  label.set_markup("<b>Two copies lower the enzyme's activity</b>");
  EXPECT_EQ(label.get_width_chars(), 12);
  EXPECT_TRUE(label.get_line_wrap());
  label.set_text("");
  EXPECT_EQ(label.get_width_chars(), -1);
}

}  // namespace
}  // namespace ov::ui
