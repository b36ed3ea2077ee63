#include "tests/support/layout_audit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>
#include <gtkmm/layout.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/togglebutton.h>

#include <functional>
#include <memory>
#include <optional>

#include "tests/support/ui_harness.h"
#include "ui/css.h"
#include "ui/exclusive_state.h"
#include "ui/icon.h"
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
  friend void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.name; }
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

// A fixed-size picture in a container that places children at their own size, in a scroller
// with that horizontal policy.
void widePicture(Gtk::Box& box, std::optional<Gtk::PolicyType> scrolling) {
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
  scroller->set_policy(*scrolling, Gtk::POLICY_NEVER);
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

// A label in a card whose markup gives part of it colours of its own.
void markupLabel(Gtk::Box& box, const std::string& span) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  card->get_style_context()->add_class("ov-card");
  Gtk::Label& label = addLabel(*card, "");
  label.set_markup("Estrogen clean-up: " + span);
  box.pack_start(*card, Gtk::PACK_SHRINK);
}

void taggedText(Gtk::Box& box, const char* foreground, const char* background) {
  auto* view = Gtk::make_managed<Gtk::TextView>();
  view->set_editable(false);
  auto buffer = view->get_buffer();
  auto tag = buffer->create_tag("cite");
  tag->property_foreground() = foreground;
  if (background)
    tag->property_background() = background;
  buffer->set_text("Sertraline is broken down by CYP2C19 ");
  buffer->insert_with_tag(buffer->end(), "[1]", tag);
  box.pack_start(*view, Gtk::PACK_SHRINK);
}

// Rules for one widget only, as they are written (not turned over for the dark variant).
void rules(Gtk::Widget& widget, const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

// A row of each kind whose colours change in the state; `readable`: its text changes with them.
void stateRow(Gtk::Box& box, GtkStateFlags state, bool readable) {
  const std::string plain = "background-image: none; background-color: #ffffff; color: #263238;";
  const std::string changed =
      std::string("background-color: #546e7a;") + (readable ? " color: #ffffff;" : "");
  auto* label = Gtk::make_managed<Gtk::Label>("Sertraline and your genes");
  if (state == GTK_STATE_FLAG_SELECTED) {
    auto* list = Gtk::make_managed<Gtk::ListBox>();
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    // GTK selects the row the window's focus lands on; this list starts with none selected.
    list->signal_row_selected().connect([list](Gtk::ListBoxRow* selected) {
      if (selected)
        Glib::signal_idle().connect_once([list] { list->unselect_all(); });
    });
    row->add(*label);
    list->append(*row);
    rules(*row, "row {" + plain + "} row:selected {" + changed + "}");
    box.pack_start(*list, Gtk::PACK_SHRINK);
    return;
  }
  Gtk::Button* button = state == GTK_STATE_FLAG_CHECKED ? Gtk::make_managed<Gtk::ToggleButton>()
                                                        : Gtk::make_managed<Gtk::Button>();
  button->add(*label);
  const char* pseudo = state == GTK_STATE_FLAG_CHECKED ? ":checked" : ":hover";
  rules(*button, "button {" + plain + "} button" + pseudo + " {" + changed + "}");
  box.pack_start(*button, Gtk::PACK_SHRINK);
}

void iconOn(Gtk::Box& box, ui::Rgba background) {
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  ui::setWidgetCss(*bar, "background-color: " + background.css() + ";");
  bar->pack_start(*Gtk::make_managed<ui::Icon>("arrow_back", 24), Gtk::PACK_SHRINK);
  box.pack_start(*bar, Gtk::PACK_SHRINK);
}

// A column of wrapped paragraphs that fits a wide window but asks for its height at its
// narrowest, where each word takes a line.
void paragraphs(Gtk::Box& box, int count) {
  for (int i = 0; i < count; ++i) {
    Gtk::Label& label =
        addLabel(box, "Your report lists one copy of a variant that slows one enzyme.");
    label.set_line_wrap(true);
    label.set_xalign(0);
  }
}

void textField(Gtk::Box& box, bool acceptsTab, bool editable) {
  auto* view = Gtk::make_managed<Gtk::TextView>();
  view->set_accepts_tab(acceptsTab);
  view->set_editable(editable);
  view->set_size_request(-1, 60);
  box.pack_start(*view, Gtk::PACK_SHRINK);
}

void sized(Gtk::Box& box, int width, int height) {
  auto* picture = Gtk::make_managed<Gtk::DrawingArea>();
  picture->set_size_request(width, height);
  box.pack_start(*picture, Gtk::PACK_SHRINK);
}

const Fixture kFixtures[] = {
    {"LabelOfOneCharacterWidth", [](Gtk::Box& b) { wrappedLabel(b, 1); },
     [](Gtk::Box& b) { wrappedLabel(b, -1); }, LayoutCheck::brokenWord, "is broken across lines"},
    {"WidePictureInNarrowWindow", [](Gtk::Box& b) { widePicture(b, std::nullopt); },
     [](Gtk::Box& b) { widePicture(b, Gtk::POLICY_AUTOMATIC); }, LayoutCheck::pastRightEdge,
     "past the window's right edge"},
    {"WidePictureCutByAScrollerWithoutBar",
     [](Gtk::Box& b) { widePicture(b, Gtk::POLICY_EXTERNAL); },
     [](Gtk::Box& b) { widePicture(b, Gtk::POLICY_ALWAYS); }, LayoutCheck::pastRightEdge,
     "past the window's right edge"},
    {"PaleText", [](Gtk::Box& b) { colouredLabel(b, "#b0bec5"); },
     [](Gtk::Box& b) { colouredLabel(b, "#263238"); }, LayoutCheck::lowContrast, "below 4.50:1"},
    {"TranslucentText", [](Gtk::Box& b) { colouredLabel(b, "rgba(38,50,56,0.3)"); },
     [](Gtk::Box& b) { colouredLabel(b, "#546e7a"); }, LayoutCheck::lowContrast, "below 4.50:1"},
    {"TwoUploadStates", [](Gtk::Box& b) { uploadStates(b, true); },
     [](Gtk::Box& b) { uploadStates(b, false); }, LayoutCheck::statesTogether,
     "states of \"upload\" shown together: empty, running"},
    {"PaleSpan", [](Gtk::Box& b) { markupLabel(b, "<span foreground=\"#b0bec5\">typical</span>"); },
     [](Gtk::Box& b) {
       markupLabel(b, "<span foreground=\"#ffffff\" background=\"#00695c\">typical</span>");
     },
     LayoutCheck::lowContrast, "span \"typical\": text #b0bec5 on #ffffff is 1.90:1"},
    {"DarkSpanBackground",
     [](Gtk::Box& b) { markupLabel(b, "<span background=\"#37474f\">stands out</span>"); },
     [](Gtk::Box& b) {
       markupLabel(b, "<span foreground=\"#263238\" background=\"#fff8e1\">stands out</span>");
     },
     LayoutCheck::lowContrast, "span \"stands out\": text #263238 on #37474f"},
    {"PaleTextTag", [](Gtk::Box& b) { taggedText(b, "#b0bec5", nullptr); },
     [](Gtk::Box& b) { taggedText(b, "#ffffff", "#00695c"); }, LayoutCheck::lowContrast,
     "span \"[1]\": text #b0bec5"},
    {"HoveredButtonKeepsDarkText", [](Gtk::Box& b) { stateRow(b, GTK_STATE_FLAG_PRELIGHT, false); },
     [](Gtk::Box& b) { stateRow(b, GTK_STATE_FLAG_PRELIGHT, true); }, LayoutCheck::stateContrast,
     "when hovered: text #263238 on #546e7a"},
    {"SelectedRowKeepsDarkText", [](Gtk::Box& b) { stateRow(b, GTK_STATE_FLAG_SELECTED, false); },
     [](Gtk::Box& b) { stateRow(b, GTK_STATE_FLAG_SELECTED, true); }, LayoutCheck::stateContrast,
     "when selected: text #263238 on #546e7a"},
    {"CheckedToggleKeepsDarkText", [](Gtk::Box& b) { stateRow(b, GTK_STATE_FLAG_CHECKED, false); },
     [](Gtk::Box& b) { stateRow(b, GTK_STATE_FLAG_CHECKED, true); }, LayoutCheck::stateContrast,
     "when checked: text #263238 on #546e7a"},
    {"DarkIconOnTeal", [](Gtk::Box& b) { iconOn(b, ui::palette::kTeal); },
     [](Gtk::Box& b) { iconOn(b, ui::palette::kWhite); }, LayoutCheck::iconContrast,
     "icon #263238 on #008080 is 2."},
    {"PageWiderThanTheNarrowestWindow", [](Gtk::Box& b) { sized(b, 380, 20); },
     [](Gtk::Box& b) { sized(b, 340, 20); }, LayoutCheck::tooWide,
     "the page needs 380 px, more than 360 px"},
    {"PageTallerThanTheScreen", [](Gtk::Box& b) { sized(b, 100, 900); },
     [](Gtk::Box& b) { sized(b, 100, 700); }, LayoutCheck::tooTall,
     "the page needs 900 px of height at its narrowest, more than the screen's 800 px; this "
     "widget asks for 900 px"},
    {"WrappedTextTallerThanTheScreenAtItsNarrowest", [](Gtk::Box& b) { paragraphs(b, 6); },
     [](Gtk::Box& b) { paragraphs(b, 1); }, LayoutCheck::tooTall,
     "px of height at its narrowest, more than the screen's 800 px"},
    {"TextFieldTakingTab", [](Gtk::Box& b) { textField(b, true, true); },
     [](Gtk::Box& b) { textField(b, false, true); }, LayoutCheck::takesTab,
     "Gtk::TextView.view: Tab types a tab character instead of moving the focus"},
    {"ReadOnlyTextMayTakeTab", [](Gtk::Box& b) { textField(b, true, true); },
     [](Gtk::Box& b) { textField(b, true, false); }, LayoutCheck::takesTab,
     "Tab types a tab character"},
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
  for (const LayoutFinding& finding : auditLayout(ui.window(), 360))
    EXPECT_NE(finding.check, LayoutCheck::brokenWord) << finding.describe();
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
  EXPECT_EQ(found[0].check, LayoutCheck::tooWide);
  EXPECT_NE(found[0].describe().find("the page needs 500 px, more than 360 px; this widget asks "
                                     "for 500 px"),
            std::string::npos)
      << found[0].describe();
  EXPECT_NE(found[0].widget.find("Gtk::DrawingArea"), std::string::npos) << found[0].widget;
}

}  // namespace
}  // namespace ov::test
