#include "tests/support/layout_audit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>
#include <gtkmm/layout.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>

#include "tests/support/ui_harness.h"
#include "ui/css.h"
#include "ui/exclusive_state.h"
#include "ui/wrapped_label.h"

namespace ov::test {
namespace {

// A small window holding one fixture, faulty or fixed.
struct Fixture {
  const char* name;
  std::function<void(Gtk::Box&)> faulty;
  std::function<void(Gtk::Box&)> fixed;
  LayoutCheck check;
  const char* problemPart;  // a part of the finding's line
};

Gtk::Label& addLabel(Gtk::Box& box, const char* text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  box.pack_start(*label, Gtk::PACK_SHRINK);
  return *label;
}

void wrappedLabel(Gtk::Box& box, int maxWidthChars) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  auto* label = Gtk::make_managed<Gtk::Label>("Warfarin and Clopidogrel");
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_max_width_chars(maxWidthChars);
  label->set_xalign(0);
  row->pack_start(*label, Gtk::PACK_SHRINK);
  box.pack_start(*row, Gtk::PACK_SHRINK);
}

// A fixed-size picture in a container that places children at their own size.
void widePicture(Gtk::Box& box, bool scrolling) {
  auto* layout = Gtk::make_managed<Gtk::Layout>();
  auto* picture = Gtk::make_managed<Gtk::DrawingArea>();
  picture->set_size_request(900, 40);
  layout->put(*picture, 0, 0);
  layout->set_size(900, 40);
  layout->set_size_request(-1, 40);
  if (!scrolling) {
    box.pack_start(*layout, Gtk::PACK_SHRINK);
    return;
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller->add(*layout);
  box.pack_start(*scroller, Gtk::PACK_SHRINK);
}

void colouredLabel(Gtk::Box& box, const char* colour) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  card->get_style_context()->add_class("ov-card");
  Gtk::Label& label = addLabel(*card, "Your result");
  ui::setWidgetCss(label, std::string("color: ") + colour + ";");
  box.pack_start(*card, Gtk::PACK_SHRINK);
}

void uploadStates(Gtk::Box& box, bool bothShown) {
  Gtk::Label& empty = addLabel(box, "Choose a file");
  Gtk::Label& progress = addLabel(box, "Uploading");
  Gtk::Label& pause = addLabel(box, "Pause");
  ui::markExclusiveState(empty, "upload", "empty");
  ui::markExclusiveState(progress, "upload", "running");
  ui::markExclusiveState(pause, "upload", "running");
  empty.set_no_show_all(true);
  empty.set_visible(bothShown);
}

const Fixture kFixtures[] = {
    {"LabelOfOneCharacterWidth", [](Gtk::Box& b) { wrappedLabel(b, 1); },
     [](Gtk::Box& b) { wrappedLabel(b, -1); }, LayoutCheck::brokenWord, "is broken across lines"},
    {"WidePictureInNarrowWindow", [](Gtk::Box& b) { widePicture(b, false); },
     [](Gtk::Box& b) { widePicture(b, true); }, LayoutCheck::pastRightEdge,
     "past the window's right edge"},
    {"PaleText", [](Gtk::Box& b) { colouredLabel(b, "#b0bec5"); },
     [](Gtk::Box& b) { colouredLabel(b, "#263238"); }, LayoutCheck::lowContrast, "below 4.50:1"},
    {"TranslucentText", [](Gtk::Box& b) { colouredLabel(b, "rgba(38,50,56,0.3)"); },
     [](Gtk::Box& b) { colouredLabel(b, "#546e7a"); }, LayoutCheck::lowContrast, "below 4.50:1"},
    {"TwoUploadStates", [](Gtk::Box& b) { uploadStates(b, true); },
     [](Gtk::Box& b) { uploadStates(b, false); }, LayoutCheck::statesTogether,
     "states of \"upload\" shown together: empty, running"},
};

class LayoutAudit : public ::testing::TestWithParam<Fixture> {
 protected:
  std::vector<LayoutFinding> audit(const std::function<void(Gtk::Box&)>& build, int width) {
    ui_.resize(width, 300);
    box_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    build(*box_);
    ui_.show(*box_);
    ui_.resize(width, 300);
    return auditLayout(ui_.window(), width);
  }

  UiHarness ui_{400, 300};
  std::unique_ptr<Gtk::Box> box_;
};

TEST_P(LayoutAudit, FindsTheFaultAndPassesTheFixedFixture) {
  const Fixture& fixture = GetParam();
  const auto found = audit(fixture.faulty, 400);
  ASSERT_EQ(found.size(), 1u) << describe(found);
  EXPECT_EQ(found[0].check, fixture.check);
  EXPECT_NE(found[0].describe().find(fixture.problemPart), std::string::npos)
      << found[0].describe();

  const auto fixed = audit(fixture.fixed, 400);
  EXPECT_TRUE(fixed.empty()) << describe(fixed);
  // The harness goes through every width in both themes.
  EXPECT_TRUE(ui_.auditLayout().empty());
}

TEST_P(LayoutAudit, HarnessFailsTheTestUnlessTheFindingIsKnown) {
  const Fixture& fixture = GetParam();
  audit(fixture.faulty, 400);
  EXPECT_NONFATAL_FAILURE(ui_.auditLayout(), fixture.problemPart);
  EXPECT_FALSE(ui_.auditLayout({fixture.problemPart}).empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LayoutAudit, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutAuditDetails, NamesTheWidgetTheTextAndWhere) {
  UiHarness ui(400, 300);
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  wrappedLabel(box, 1);
  ui.show(box);
  ::testing::TestPartResultArray failures;
  std::vector<LayoutFinding> found;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    found = ui.auditLayout();
  }
  ASSERT_EQ(found.size(), 1u) << describe(found);
  EXPECT_EQ(found[0].text, "Warfarin and Clopidogrel");
  EXPECT_NE(found[0].widget.find("Gtk::Label"), std::string::npos) << found[0].widget;
  EXPECT_EQ(found[0].seenAt,
            "1280 px light, 700 px light, 360 px light, 1280 px dark, 700 px dark, 360 px dark");
  EXPECT_EQ(ui.window().get_allocated_width(), 400);  // put back as it was
}

TEST(LayoutAuditDetails, AWordWiderThanTheWindowMayBreak) {
  UiHarness ui(360, 300);
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label& label = addLabel(box, "");
  label.set_text(std::string(120, 'A'));
  label.set_line_wrap(true);
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label.set_max_width_chars(20);
  ui.show(box);
  const auto found = auditLayout(ui.window(), 360);
  EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(LayoutAuditDetails, TheContentOfACollapsedExpanderIsNotAudited) {
  UiHarness ui(400, 300);
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::Expander expander("References");
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL);
  ui::WrappedLabel content("Warfarin and Clopidogrel");
  column.pack_start(content, Gtk::PACK_SHRINK);
  expander.add(column);
  box.pack_start(expander, Gtk::PACK_SHRINK);
  ui.show(box);
  // GTK maps it all the same, at one pixel: not what a person sees.
  ASSERT_TRUE(content.get_mapped());
  EXPECT_EQ(content.get_allocated_width(), 1);
  EXPECT_TRUE(ui.auditLayout().empty());
}

TEST(LayoutAuditDetails, ContentThatCannotNarrowIsNamed) {
  UiHarness ui(360, 300);
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::DrawingArea picture;
  picture.set_size_request(500, 20);
  box.pack_start(picture, Gtk::PACK_SHRINK);
  ui.show(box);
  const auto found = auditLayout(ui.window(), 360);
  ASSERT_EQ(found.size(), 1u) << describe(found);
  EXPECT_NE(found[0].describe().find("cannot narrow to 360 px"), std::string::npos)
      << found[0].describe();
  EXPECT_NE(found[0].widget.find("Gtk::DrawingArea"), std::string::npos) << found[0].widget;
}

}  // namespace
}  // namespace ov::test
