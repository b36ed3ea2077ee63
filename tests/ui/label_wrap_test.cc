#include "ui/label_wrap.h"

#include <gtest/gtest.h>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

int heightAt(Gtk::Label& label, int width) {
  int minimum = 0, natural = 0;
  label.get_preferred_height_for_width(width, minimum, natural);
  return natural;
}

TEST(LabelWrapTest, MeasuresAtItsLengthOrAFewWordsAndStillWrapsEveryText) {
  test::UiHarness ui(400, 200);
  const std::string paragraph =
      "Two copies lower the enzyme's activity to roughly a third; homocysteine tends to run "
      "higher when folate intake is low.";
  struct Case {
    std::string text;
    int widthChars;
  };
  const Case cases[] = {{paragraph, 12}, {"3 of 7", 6}, {"", -1}};
  for (const Case& c : cases) {
    Gtk::Label label(c.text);
    wrapCheaply(label);
    EXPECT_TRUE(label.get_line_wrap()) << c.text;
    EXPECT_EQ(label.get_line_wrap_mode(), Pango::WRAP_WORD_CHAR);
    EXPECT_EQ(label.get_width_chars(), c.widthChars) << c.text;
  }

  // The long text asks for little width and wraps into more lines where it gets little.
  Gtk::Label label(paragraph);
  wrapCheaply(label, Pango::WRAP_WORD);
  label.show();
  EXPECT_EQ(label.get_line_wrap_mode(), Pango::WRAP_WORD);
  int minimum = 0, natural = 0;
  label.get_preferred_width(minimum, natural);
  EXPECT_LT(minimum * 4, natural);
  EXPECT_GT(heightAt(label, minimum), 3 * heightAt(label, natural));

  // A text set after the call wraps too.
  Gtk::Label later;
  wrapCheaply(later);
  later.show();
  later.set_text(paragraph);
  later.get_preferred_width(minimum, natural);
  EXPECT_GT(heightAt(later, natural / 4), 3 * heightAt(later, natural));
}

}  // namespace
}  // namespace ov::ui
