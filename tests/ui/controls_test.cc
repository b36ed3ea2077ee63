/*
 * Exercises the search field, segmented button, expander list, error card, app bar, chip and badge
 * as a user meets them. Each test shows its control in a window of its own, clicks, types or calls
 * setters, then compares the visible state with what the signal handlers recorded in local
 * variables. Two tests switch the process-wide dark theme setting and put it back to light at the
 * end, because later tests in the same process would otherwise inherit it.
 */
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include <vector>

#include "tests/support/ui_harness.h"
#include "ui/app_bar.h"
#include "ui/badge.h"
#include "ui/chip.h"
#include "ui/error_card.h"
#include "ui/expander_list.h"
#include "ui/search_field.h"
#include "ui/segmented_button.h"

namespace ov::ui {
namespace {

using test::Role;
using test::UiHarness;

TEST(SearchField, ReportsEveryKeystrokeAndClears) {
  UiHarness ui(400, 100);
  SearchField field("Search genes");
  std::vector<std::string> queries;
  field.signal_query_changed().connect([&](const std::string& q) { queries.push_back(q); });
  ui.show(field);
  EXPECT_FALSE(field.showsClearButton());
  ui.type(field, "Zinc");
  // Every key press reports the whole text so far, not the new character, so four presses give
  // four growing queries.
  EXPECT_EQ(queries, (std::vector<std::string>{"Z", "Zi", "Zin", "Zinc"}));
  ASSERT_TRUE(field.showsClearButton());
  // No widget is named here: the key goes to the field because type() has focused it.
  ui.pressKey(GDK_KEY_BackSpace);
  EXPECT_EQ(queries.back(), "Zin");
  // The clear button sits at the right end of the field.
  ASSERT_TRUE(
      ui.clickAt(field, field.get_allocated_width() - 14, field.get_allocated_height() / 2.0));
  EXPECT_EQ(field.get_text(), "");
  EXPECT_EQ(queries.back(), "");
  EXPECT_FALSE(field.showsClearButton());
}

TEST(SearchField, ClearButtonTooltipIsTheToolkitsOrTheScreensOwn) {
  // The empty entry skips setClearText, which makes it the case for the default tooltip; the other
  // entry must replace that default.
  for (const std::string& own : {std::string(), std::string("Clear search")}) {
    UiHarness ui(400, 100);
    SearchField field("Search conversations");
    if (!own.empty())
      field.setClearText(own);
    ui.show(field);
    ui.type(field, "x");
    ASSERT_TRUE(field.showsClearButton());
    EXPECT_EQ(field.get_icon_tooltip_text(Gtk::ENTRY_ICON_SECONDARY), own.empty() ? "Clear" : own);
  }
}

TEST(SearchField, AnEmptyFieldDrawsNothingAtItsEnd) {
  auto settings = Gtk::Settings::get_default();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    settings->property_gtk_application_prefer_dark_theme() = dark;
    UiHarness ui(400, 80);
    SearchField field("Gene suchen");
    ui.show(field);
    // A focus ring or text cursor would add colours of its own to the strip sampled below, so
    // focus is dropped and settle() lets the field be drawn again without it.
    ui.window().set_focus_visible(false);
    ui.window().unset_focus();
    ui.settle();
    int x = 0, y = 0;
    // coloursIn takes window pixels, so the field's corner is translated first. With the right
    // edge at 400, the strip runs from x = 356 to 396.
    ASSERT_TRUE(field.translate_coordinates(ui.window(), 0, 0, x, y));
    const int right = x + field.get_allocated_width();
    const int middle = y + field.get_allocated_height() / 2;
    // The last 40 pixels inside the border, over the text's height: the field's background only.
    const auto colours = ui.coloursIn(right - 44, middle - 6, right - 4, middle + 6);
    EXPECT_EQ(colours.size(), 1u);
    ui.screenshot(dark ? "search_field_empty_dark.png" : "search_field_empty.png", 4.0);
  }
  settings->property_gtk_application_prefer_dark_theme() = false;
}

TEST(SegmentedButton, OneSegmentStaysSelected) {
  UiHarness ui(400, 100);
  SegmentedButton segments({{"Table", "table_chart"}, {"List", "view_agenda"}}, 0);
  std::vector<int> changes;
  segments.signal_changed().connect([&](int i) { changes.push_back(i); });
  ui.show(segments);
  // A plain toggle button would switch off at the second click. Here it has to stay on and report
  // nothing new, so the two clicks leave a single entry in the list of changes.
  ASSERT_TRUE(ui.click(*ui.findByText("List", Role::toggle)));
  ASSERT_TRUE(ui.click(*ui.findByText("List", Role::toggle)));  // still selected
  EXPECT_EQ(segments.selected(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});
  auto* table = dynamic_cast<Gtk::ToggleButton*>(ui.findByText("Table", Role::toggle));
  auto* list = dynamic_cast<Gtk::ToggleButton*>(ui.findByText("List", Role::toggle));
  EXPECT_FALSE(table->get_active());
  EXPECT_TRUE(list->get_active());
  segments.setSelected(0);
  EXPECT_TRUE(table->get_active());
  EXPECT_EQ(changes.size(), 1u);  // not from code
}

TEST(ExpanderList, BodiesAreBuiltWhenFirstOpened) {
  UiHarness ui(400, 400);
  ExpanderList list;
  int built = 0;
  for (int i = 0; i < 3; ++i) {
    // The builder runs long after this loop turn, so it holds its own copy of i, while the counter
    // is shared by all three. The label is managed, which leaves its deletion to the container
    // that takes it.
    list.addEntry("Genome " + std::to_string(i), [&built, i] {
      ++built;
      return Gtk::manage(new Gtk::Label("details of " + std::to_string(i)));
    });
  }
  ui.show(list);
  EXPECT_EQ(built, 0);
  EXPECT_EQ(list.entryCount(), 3u);
  // The harness also matches an expander by its label text, so the search can return the expander
  // itself; the cast and the assertion guard the calls that follow.
  auto* second = dynamic_cast<Gtk::Expander*>(ui.findByText("Genome 1"));
  ASSERT_NE(second, nullptr);
  second->set_expanded(true);
  ui.settle();
  EXPECT_EQ(built, 1);
  EXPECT_NE(ui.findByText("details of 1"), nullptr);
  // Reopening must reuse the body from the first time, so the count stays at 1.
  second->set_expanded(false);
  second->set_expanded(true);
  EXPECT_EQ(built, 1);
}

TEST(ErrorCard, RetryButton) {
  UiHarness ui(500, 300);
  ErrorCard card("We couldn't load this report", "Exception: Could not download report: HTTP 404");
  int retries = 0;
  card.signal_retry().connect([&] { ++retries; });
  ui.show(card);
  EXPECT_NE(ui.findByText("Exception: Could not download report: HTTP 404", Role::label), nullptr);
  ASSERT_TRUE(ui.click(*ui.findByText("Try again", Role::button)));
  EXPECT_EQ(retries, 1);

  // Now the window's content, this card must offer no retry. The query with empty text and name
  // matches any button on the screen, so finding none proves it.
  ErrorCard notReady("The visual report isn't ready for this account yet", "Later.", "",
                     "hourglass_empty");
  ui.show(notReady);
  EXPECT_EQ(ui.find({{}, Role::button, {}, true}), nullptr);
}

TEST(AppBar, TwoLineTitleAndActionsWithTooltips) {
  UiHarness ui(500, 80);
  AppBar bar("Genome");
  bar.setSubtitle("a-very-long-customer-identifier-that-does-not-fit-on-one-line-at-all");
  int copied = 0;
  Gtk::Button& copy = bar.addAction("content_copy", "Copy ID", [&] { ++copied; });
  ui.show(bar);
  EXPECT_EQ(copy.get_tooltip_text(), "Copy ID");
  ASSERT_TRUE(ui.click(copy));
  EXPECT_EQ(copied, 1);
  EXPECT_FALSE(bar.showsBack());  // not in a navigator
  // The second line is cut, not wrapped, and the bar keeps its height.
  EXPECT_EQ(bar.subtitleLabel().get_ellipsize(), Pango::ELLIPSIZE_END);
  EXPECT_LT(bar.subtitleLabel().get_allocated_width(), 500);
  bar.clearActions();
  ui.settle();
  EXPECT_EQ(ui.find({{}, Role::button, {}, true}), nullptr);
}

// Folded where there is no room, the labels stay folded: measured while hidden they took no
// width, so the bar unfolded them again on the next layout, and again, for as long as it showed.
TEST(AppBar, LabelsFoldOnceWhereThereIsNoRoom) {
  UiHarness ui(360, 80);
  AppBar bar("Depression Panel");
  bar.addTextAction("print", "Print / PDF", [] {});
  bar.addTextAction("forum", "Fragen zu diesem Bericht", [] {});
  ui.show(bar);
  // Whether the labels are folded in each of the next frames, however long a busy machine takes
  // to draw them.
  const auto foldedInFrames = [&](std::size_t frames) {
    std::vector<bool> seen;
    // The callback writes to locals by reference, so it must not outlive this call. It returns
    // false, which removes it, at the very count pumpUntil waits for: with 20 frames it stays for
    // 19 and goes at the 20th.
    bar.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
      seen.push_back(bar.labelsFolded());
      return seen.size() < frames;
    });
    ui.pumpUntil([&] { return seen.size() >= frames; });
    return seen;
  };
  // Folding may take a few layouts, so counting starts only once it has happened; from then on a
  // single unfolded frame fails the comparison.
  ui.pumpUntil([&] { return bar.labelsFolded(); });
  EXPECT_EQ(foldedInFrames(20), std::vector<bool>(20, true))
      << "the labels came back and went again";
  EXPECT_TRUE(bar.labelsFolded());
  // Wide again, they come back and stay.
  ASSERT_TRUE(ui.resize(900, 80));
  ui.pumpUntil([&] { return !bar.labelsFolded(); });
  EXPECT_EQ(foldedInFrames(12), std::vector<bool>(12, false));
  EXPECT_FALSE(bar.labelsFolded());
}

// The colour of an icon's most opaque pixel (its ink, not its anti-aliased edge).
Rgba inkOf(Gtk::Image& image) {
  cairo_surface_t* surface = nullptr;
  // The property getter hands over a reference of its own, which the destroy call after the loop
  // gives back.
  g_object_get(image.gobj(), "surface", &surface, nullptr);
  if (!surface)
    return {0, 0, 0, 0};
  // Pending drawing has to reach memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint32_t ink = 0;
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
      // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels,
      // whose top byte is alpha.
      const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      if ((pixel >> 24) > (ink >> 24))
        ink = pixel;
    }
  }
  cairo_surface_destroy(surface);
  const double alpha = (ink >> 24) / 255.0;
  // A fully transparent picture has no ink, and the division below would be by zero.
  if (alpha == 0)
    return {0, 0, 0, 0};
  // Cairo stores colours multiplied by alpha, so this divides it out again: alpha 128 with a
  // stored red of 64 gives 64 / 128 = 0.5.
  const auto channel = [&](int shift) { return ((ink >> shift) & 0xFF) / 255.0 / alpha; };
  return {channel(16), channel(8), channel(0), 1};
}

// The forum editor's Preview icon was the bar's teal on its teal bar (1.00:1).
TEST(AppBar, TextActionsTakeTheColourThatReadsOnTheBar) {
  const auto settings = Gtk::Settings::get_default();
  for (const ThemeVariant variant : {ThemeVariant::light, ThemeVariant::dark}) {
    settings->property_gtk_application_prefer_dark_theme() = variant == ThemeVariant::dark;
    for (const Rgba colour : {palette::kWhite, palette::kTeal}) {
      SCOPED_TRACE(colour.css() + (variant == ThemeVariant::dark ? " dark" : " light"));
      UiHarness ui(600, 80);
      AppBar bar("Editor");
      // One action is added before the background is set and one after, so both recolouring an
      // existing button and colouring a new one are covered.
      Gtk::Button& before = bar.addTextAction("visibility", "Preview", [] {});
      bar.setBackground(colour);
      Gtk::Button& after = bar.addTextAction("print", "Print", [] {});
      ui.show(bar);
      // Contrast is measured against the colour forVariant gives for this theme, not the one
      // passed to the bar.
      const Rgba shown = forVariant(colour, variant);
      for (Gtk::Button* button : {&before, &after}) {
        auto* content = dynamic_cast<Gtk::Box*>(button->get_child());
        ASSERT_NE(content, nullptr);
        const std::vector<Gtk::Widget*> parts = content->get_children();
        // The parts are read by position, icon first and label second, so their number is checked
        // before indexing.
        ASSERT_EQ(parts.size(), 2u);
        auto* icon = dynamic_cast<Gtk::Image*>(parts[0]);
        ASSERT_NE(icon, nullptr);
        EXPECT_GE(contrastRatio(inkOf(*icon), shown), 3.0) << "icon " << inkOf(*icon).css();
        const Gdk::RGBA text = parts[1]->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
        EXPECT_GE(contrastRatio({text.get_red(), text.get_green(), text.get_blue()}, shown), 4.5)
            << "label";
      }
    }
  }
  settings->property_gtk_application_prefer_dark_theme() = false;
}

TEST(Chips, ChipAndBadgeTexts) {
  UiHarness ui(400, 100);
  Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, 8);
  Chip chip("science", "Microarray");
  Badge badge("BETA", palette::kDeepPurple);
  // Shrink packing gives no spare width to either widget, so the limit below would catch a chip
  // that asks for too much by itself.
  row.pack_start(chip, Gtk::PACK_SHRINK);
  row.pack_start(badge, Gtk::PACK_SHRINK);
  ui.show(row);
  EXPECT_NE(ui.findByText("Microarray"), nullptr);
  EXPECT_NE(ui.findByText("BETA"), nullptr);
  // As narrow as their content.
  EXPECT_LT(chip.get_allocated_width(), 200);
}

}  // namespace
}  // namespace ov::ui
