#include "ui/snackbar_host.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "platform/async/fake_timers.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"

namespace ov::ui {
namespace {

using namespace std::chrono_literals;
using test::Role;
using test::UiHarness;

struct SnackbarFixture : ::testing::Test {
  UiHarness ui{800, 600};
  Shell shell{*Gtk::manage(new Gtk::Label("page"))};
  SnackbarHost& host = shell.snackbars();
  std::vector<std::pair<std::string, SnackbarClosedReason>> closed;
  void SetUp() override { ui.show(shell); }
  SnackbarClosed record(std::string name) {
    return [this, name](SnackbarClosedReason r) { closed.emplace_back(name, r); };
  }
  bool shown(const std::string& text) { return ui.findByText(text, Role::label) != nullptr; }
};

TEST_F(SnackbarFixture, QueuedMessagesFollowEachOtherAfterTheirTime) {
  // The messages' time passes when the test moves it on: each stays drawn while the test looks.
  async::FakeTimers timers;
  host.useTimers(timers);
  host.show({.text = "first", .duration = 150ms}, record("first"));
  host.show({.text = "second", .duration = 1500ms}, record("second"));
  ui.settle();
  EXPECT_TRUE(shown("first"));
  EXPECT_FALSE(shown("second"));
  EXPECT_EQ(host.waiting(), 1u);
  EXPECT_EQ(timers.nextIn(), 150ms) << "only the message on screen has its time running";

  timers.advance(149ms);
  ui.settle();
  EXPECT_TRUE(shown("first"));
  EXPECT_TRUE(closed.empty());

  timers.advance(1ms);
  ui.pumpUntil([&] { return host.currentText() == "second"; });
  ui.settle();
  EXPECT_FALSE(shown("first"));
  EXPECT_TRUE(shown("second"));
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_EQ(timers.nextIn(), 1500ms);

  timers.advance(1500ms);
  ui.pumpUntil([&] { return !host.showing(); });
  const std::vector<std::pair<std::string, SnackbarClosedReason>> expected{
      {"first", SnackbarClosedReason::timeout}, {"second", SnackbarClosedReason::timeout}};
  EXPECT_EQ(closed, expected);
  ui.settle();
  EXPECT_FALSE(shown("second"));
  EXPECT_FALSE(host.get_child()->get_mapped());
}

// A message hidden before its time leaves no timer behind to end the next one early.
TEST_F(SnackbarFixture, AMessageHiddenEarlyLeavesTheNextItsWholeTime) {
  async::FakeTimers timers;
  host.useTimers(timers);
  host.show({.text = "first", .duration = 1000ms}, record("first"));
  host.show({.text = "second", .duration = 1000ms}, record("second"));
  timers.advance(600ms);
  host.hideCurrent();
  ui.settle();
  EXPECT_TRUE(shown("second"));
  EXPECT_EQ(timers.pending(), 1u);
  timers.advance(600ms);
  ui.settle();
  EXPECT_TRUE(shown("second")) << "the first message's timer ended the second";
  timers.advance(400ms);
  ui.pumpUntil([&] { return !host.showing(); });
  const std::vector<std::pair<std::string, SnackbarClosedReason>> expected{
      {"first", SnackbarClosedReason::hidden}, {"second", SnackbarClosedReason::timeout}};
  EXPECT_EQ(closed, expected);
}

TEST_F(SnackbarFixture, HiddenFromCode) {
  host.show({.text = "a", .duration = 10s}, record("a"));
  SnackbarHandle b = host.show({.text = "b", .duration = 10s}, record("b"));
  host.show({.text = "c", .duration = 10s}, record("c"));
  EXPECT_TRUE(b.active());
  b.close();  // while it waits
  EXPECT_FALSE(b.active());
  host.hideCurrent();
  ui.settle();
  EXPECT_TRUE(shown("c"));
  host.clear();
  ui.settle();
  EXPECT_FALSE(host.showing());
  EXPECT_FALSE(shown("c"));
  const std::vector<std::pair<std::string, SnackbarClosedReason>> expected{
      {"b", SnackbarClosedReason::hidden},
      {"a", SnackbarClosedReason::hidden},
      {"c", SnackbarClosedReason::removed}};
  EXPECT_EQ(closed, expected);
}

TEST_F(SnackbarFixture, ActionRunsAndClosesTheMessage) {
  int resumed = 0;
  host.show({.text = "Resume upload?",
             .duration = 15s,
             .background = palette::kOrange,
             .action = SnackbarAction{"Resume", [&] { ++resumed; }}},
            record("offer"));
  host.show(Snackbar{.text = "next"});
  ui.settle();
  // The bar is painted in its own colour.
  auto* text = ui.findByText("Resume upload?", Role::label);
  ASSERT_NE(text, nullptr);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, host.get_allocated_width(),
                                             host.get_allocated_height());
  gtk_widget_draw(GTK_WIDGET(host.gobj()), Cairo::Context::create(surface)->cobj());
  surface->flush();
  const unsigned char* pixel = surface->get_data() + 4 * surface->get_stride() + 4 * 4;
  EXPECT_EQ(pixel[2], 0xFF);  // red
  EXPECT_EQ(pixel[1], 0x98);  // green
  EXPECT_EQ(pixel[0], 0x00);  // blue
  ASSERT_TRUE(ui.click(*ui.findByText("Resume", Role::button)));
  EXPECT_EQ(resumed, 1);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].second, SnackbarClosedReason::action);
  EXPECT_TRUE(shown("next"));
  EXPECT_EQ(ui.findByText("Resume", Role::button), nullptr);  // no action on this one
}

TEST_F(SnackbarFixture, BarSpansTheBottomOfTheWindow) {
  host.show("Saved to /tmp/report.pdf");
  ui.settle();
  int x = 0, y = 0;
  host.translate_coordinates(shell, 0, 0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(host.get_allocated_width(), 800);
  EXPECT_EQ(y + host.get_allocated_height(), 600);
  EXPECT_EQ(SnackbarHost::of(*ui.findByText("Saved to /tmp/report.pdf")), &host);
}

// A press just above the bar reaches the page below it: the bar takes the pointer only where it
// draws, also when its text would wrap at a narrower width.
TEST(SnackbarInput, OnlyTheDrawnBarTakesThePointer) {
  for (int width : {800, 360}) {
    SCOPED_TRACE(width);
    UiHarness ui{width, 600};
    auto* page = Gtk::manage(new Gtk::Button("page"));
    int pagePresses = 0;
    page->signal_clicked().connect([&pagePresses] { ++pagePresses; });
    Shell shell{*page};
    ui.show(shell);
    shell.snackbars().show(
        "Saved to /home/someone/Downloads/Orvanta_Histamine_Gene_SNP_Tables (2).pdf");
    ui.settle();
    Gtk::Widget& bar = *shell.snackbars().get_child();
    ASSERT_TRUE(bar.get_mapped());
    int barTop = 0, x = 0;
    bar.translate_coordinates(shell, 0, 0, x, barTop);
    ASSERT_GT(barTop, 100);
    for (int above : {1, 8, 30}) {
      SCOPED_TRACE(above);
      const int before = pagePresses;
      int py = 0;
      shell.translate_coordinates(*page, width / 2, barTop - above, x, py);
      ASSERT_TRUE(ui.clickAt(*page, x, py));
      EXPECT_EQ(pagePresses, before + 1);
    }
    const int before = pagePresses;
    ASSERT_TRUE(ui.clickAt(bar, width / 2.0, bar.get_allocated_height() / 2.0));
    EXPECT_EQ(pagePresses, before) << "a press on the bar went through to the page";
  }
}

}  // namespace
}  // namespace ov::ui
