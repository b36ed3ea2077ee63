#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <memory>
#include <vector>

#include "app/genome_explorer/genome_link_button.h"
#include "app/genome_explorer/genome_link_suppress.h"
#include "app/genome_explorer/genome_links.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/imputation_prompt_card.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "tests/app/legacy_screen/report_fixtures.h"
#include "tests/support/scripted_launcher.h"
#include "tests/support/ui_harness.h"
#include "ui/dialog.h"
#include "ui/navigator.h"
#include "ui/png_export.h"
#include "ui/shell.h"

namespace ov {
namespace {

using test::UiHarness;

const std::string kMark = "<span background=\"#ffe58f\" weight=\"600\">";

TEST(HighlightedTextTest, MarksRunsOfTheLowerCasedTextInTheOriginal) {
  struct Case {
    std::string text;
    std::string query;
    std::string markup;
  };
  const std::vector<Case> cases = {
      {"BRCA1 and BRCA2", "brca", kMark + "BRCA</span>1 and " + kMark + "BRCA</span>2"},
      {"BRCA1 and BRCA2", "brca 2", kMark + "BRCA</span>1 and " + kMark + "BRCA2</span>"},
      {"abcd", "abc bcd", kMark + "abcd</span>"},
      {"Salt & <pepper>", "pepper", "Salt &amp; &lt;" + kMark + "pepper</span>&gt;"},
      {"nothing here", "zzz", "nothing here"},
      {"plain", "   ", "plain"},
      // "İ" lower-cases to two characters: the match still covers whole original characters.
      {"İstanbul İi", "i", kMark + "İ</span>stanbul " + kMark + "İi</span>"},
      {"xİy", "i̇y", "x" + kMark + "İy</span>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(highlightMarkup(c.text, ReportQuery(c.query)), c.markup)
        << c.text << " / " << c.query;
  }
}

TEST(HighlightedTextTest, LabelShowsTheOriginalText) {
  UiHarness ui;
  HighlightedText text("BRCA1 and BRCA2", ReportQuery("brca"));
  ui.show(text);
  EXPECT_EQ(text.get_text(), "BRCA1 and BRCA2");
  EXPECT_EQ(text.get_label(), kMark + "BRCA</span>1 and " + kMark + "BRCA</span>2");
}

TEST(StatusLegendTest, CompactLeavesOutEmptySegments) {
  const std::vector<BarSegment> segments = {{{"Typical", report_colors::green, "check_circle"}, 3},
                                            {{"One copy", report_colors::amber, "error"}, 0},
                                            {{"Two copies", report_colors::red, "warning"}, 1}};
  UiHarness ui;
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  auto* full = Gtk::manage(new StatusLegend(segments, LegendDensity::full));
  auto* compact = Gtk::manage(new StatusLegend(segments, LegendDensity::compact));
  box.pack_start(*full, Gtk::PACK_SHRINK);
  box.pack_start(*compact, Gtk::PACK_SHRINK);
  ui.show(box);
  auto labelsOf = [](Gtk::Container& legend) {
    std::vector<std::string> texts;
    for (Gtk::Widget* entry : legend.get_children()) {
      for (Gtk::Widget* part : static_cast<Gtk::Box*>(entry)->get_children()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(part)) {
          texts.push_back(label->get_text());
        }
      }
    }
    return texts;
  };
  EXPECT_EQ(labelsOf(*full), (std::vector<std::string>{"Typical 3", "One copy 0", "Two copies 1"}));
  EXPECT_EQ(labelsOf(*compact), (std::vector<std::string>{"Typical 3", "Two copies 1"}));
}

TEST(StatusBadgeTest, UsesTheGivenLabelOverTheSpec) {
  StatusBadge plain({"Typical", report_colors::green, "check_circle"});
  StatusBadge labelled({"Typical", report_colors::green, "check_circle"}, "2 variants");
  EXPECT_EQ(plain.text().get_text(), "Typical");
  EXPECT_EQ(labelled.text().get_text(), "2 variants");
}

TEST(SegmentedBarTest, PaintsProportionalPartsInsideTheTrack) {
  const std::vector<BarSegment> segments = {
      {{"a", 0xFFFF0000, ""}, 3}, {{"b", 0xFF00FF00, ""}, 0}, {{"c", 0xFF0000FF, ""}, 1}};
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 202, 10);
  paintSegmentedBar(Cairo::Context::create(surface), segments, 202, 10, 1.0);
  surface->flush();
  auto pixel = [&](int x) {
    const unsigned char* p = surface->get_data() + 5 * surface->get_stride() + x * 4;
    return std::array<int, 3>{p[2], p[1], p[0]};  // BGRA in memory
  };
  // Parts of 150 and 50 units, 2 apart: red up to 150, a track gap, then blue.
  EXPECT_EQ(pixel(75), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(151), (std::array<int, 3>{0xE1, 0xE5, 0xE8}));
  EXPECT_EQ(pixel(180), (std::array<int, 3>{0, 0, 255}));
}

TEST(SegmentedBarTest, EndsAtFullLengthWithoutAnimations) {
  UiHarness ui;
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  SegmentedBar bar({{{"a", report_colors::green, ""}, 1}}, 14, "1 typical");
  box.pack_start(bar, Gtk::PACK_SHRINK);
  ui.show(box);
  ui.pumpUntil([&] { return bar.progress() == 1.0; });
  EXPECT_EQ(bar.get_allocated_height(), 14);
}

TEST(AllelePipsTest, TextSaysCopiesOrNotGenotyped) {
  EXPECT_EQ(AllelePips(0, 2, report_colors::red, "risk allele").text(),
            "0 of 2 copies of the risk allele");
  EXPECT_EQ(AllelePips(1, 1, report_colors::red, "risk allele").text(),
            "1 of 1 copy of the risk allele");
  AllelePips unknown(std::nullopt, 2, report_colors::red, "risk allele");
  EXPECT_EQ(unknown.get_tooltip_text(), "Not genotyped");
}

TEST(CitationLinkTest, OnlyAWholeWebAddressOpens) {
  test::ScriptedLauncher launcher;
  UiHarness ui;
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  auto* link =
      Gtk::manage(new CitationLink("https://pubmed.example/123", launcher.launcher, "#1 "));
  auto* plain = Gtk::manage(
      new CitationLink("Smith J. See https://pubmed.example/123", launcher.launcher, "#2 "));
  auto* script = Gtk::manage(new CitationLink("javascript:alert(1)", launcher.launcher));
  box.pack_start(*link, Gtk::PACK_SHRINK);
  box.pack_start(*plain, Gtk::PACK_SHRINK);
  box.pack_start(*script, Gtk::PACK_SHRINK);
  ui.show(box);
  EXPECT_EQ(link->label().get_text(), "#1 https://pubmed.example/123");
  EXPECT_TRUE(link->url());
  EXPECT_FALSE(plain->url());
  EXPECT_FALSE(script->url());
  ASSERT_TRUE(ui.click(*plain));
  ASSERT_TRUE(ui.click(*script));
  ASSERT_TRUE(ui.click(*link));
  ui.pumpUntil([&] { return !launcher.opened().empty(); });
  ui.settle();
  EXPECT_EQ(launcher.opened(), std::vector<std::string>{"https://pubmed.example/123"});
}

TEST(ImputationPromptCardTest, HeadlineCountsNoCallsAndButtonRequests) {
  UiHarness ui;
  int requested = 0;
  ImputationPromptCard card(test::reportWithRows(40, 12), [&] { ++requested; });
  ui.show(card);
  EXPECT_NE(ui.findByText("Your DNA chip didn't read 12 of the 40 SNPs in this report"), nullptr);
  ASSERT_NE(ui.findByText("Request imputation"), nullptr);
  Gtk::Widget* button = ui.findByText("Request imputation");
  while (button != nullptr && dynamic_cast<Gtk::Button*>(button) == nullptr) {
    button = button->get_parent();
  }
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(ui.click(*button));
  ui.pumpUntil([&] { return requested == 1; });
}

TEST(GenomeLinksTest, CleanRsidFindsWholeWordIds) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"RS1801133", "rs1801133"},   {"rs1801133 (note)", "rs1801133"},
      {"i3000468", "i3000468"},     {"rs1801133*", "rs1801133"},
      {"xrs1801133", std::nullopt}, {"rs1801133_b", std::nullopt},
      {"N/A", std::nullopt},        {"", std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(GenomeLinks::cleanRsid(value), expected) << value;
  }
}

TEST(GenomeLinkButtonTest, ShownOnlyWithATargetOutsideAMarker) {
  UiHarness ui;
  std::vector<GenomeLinkFocus> opened;
  GenomeLinks links([&](Gtk::Widget&, const GenomeLinkTarget& target, const GenomeLinkFocus& f) {
    EXPECT_EQ(target.custID, "g-1");
    opened.push_back(f);
  });

  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  GenomeLinks::provide(box, &links);
  ui.show(box);
  auto* early = Gtk::manage(new GenomeLinkButton(std::string("rs1"), std::nullopt));
  box.pack_start(*early, Gtk::PACK_SHRINK);
  box.show_all();
  ui.settle();
  EXPECT_FALSE(early->offered());
  int minimum = -1;
  int natural = -1;
  early->get_preferred_height(minimum, natural);
  EXPECT_EQ(natural, 0) << "a hidden link takes no space";

  links.setTarget(GenomeLinkTarget{
      .custID = "g-1",
      .accountType = "Microarray",
      .details = AccountDetails::fromJson({{"custID", "g-1"}, {"account_type", "Microarray"}}),
      .reportScreens = {},
      .sex = "female"});
  auto* own = Gtk::manage(new GenomeLinkButton(std::string("RS1801133"), std::nullopt));
  auto* gene = Gtk::manage(new GenomeLinkButton(std::string("N/A"), std::string(" MTHFR ")));
  auto* none = Gtk::manage(new GenomeLinkButton(std::string("N/A"), std::string("  ")));
  auto* sampled = Gtk::manage(new GenomeLinkButton(std::string("rs5"), std::nullopt));
  auto* marker = Gtk::manage(new GenomeLinkSuppress(*sampled));
  for (Gtk::Widget* w : std::vector<Gtk::Widget*>{own, gene, none, marker}) {
    box.pack_start(*w, Gtk::PACK_SHRINK);
  }
  box.show_all();
  ui.settle();
  EXPECT_TRUE(own->offered());
  EXPECT_TRUE(gene->offered());
  EXPECT_FALSE(none->offered());
  EXPECT_FALSE(sampled->offered());
  // In another window, below no links, a genome being open elsewhere offers nothing.
  Gtk::Window elsewhere;
  auto* stray = Gtk::manage(new GenomeLinkButton(std::string("rs2"), std::nullopt));
  elsewhere.add(*stray);
  elsewhere.show_all();
  EXPECT_FALSE(stray->offered());
  Gtk::Label inSheet("sheet");
  Gtk::Widget& carried = GenomeLinkSuppress::carry(*sampled, inSheet);
  EXPECT_NE(dynamic_cast<GenomeLinkSuppress*>(&carried), nullptr);
  EXPECT_EQ(&GenomeLinkSuppress::carry(*own, inSheet), &inSheet);
  delete &carried;

  Gtk::Widget* ownButton = ui.find({.text = "", .role = test::Role::button});
  ASSERT_NE(ownButton, nullptr);
  ASSERT_TRUE(ui.click(*ownButton));
  ASSERT_TRUE(ui.click(*gene->get_children().front()));
  ui.pumpUntil([&] { return opened.size() == 2; });
  EXPECT_EQ(opened[0], (GenomeLinkFocus{"rs1801133", std::nullopt}));
  EXPECT_EQ(opened[1], (GenomeLinkFocus{std::nullopt, "MTHFR"}));

  GenomeLinks::provide(box, nullptr);
}

TEST(GenomeLinkButtonTest, ALinkInADialogOpensTheExplorerWithTheDialogClosed) {
  UiHarness ui;
  Gtk::Box root;
  ui::Shell shell(root);
  GenomeLinks links([](Gtk::Widget& context, const GenomeLinkTarget&, const GenomeLinkFocus&) {
    auto* explorer = Gtk::manage(new Gtk::Label("explorer"));
    explorer->set_name("explorer-page");
    ui::Navigator::of(context)->push(*explorer);
  });
  links.setTarget(GenomeLinkTarget{
      .custID = "g-1",
      .accountType = "Microarray",
      .details = AccountDetails::fromJson({{"custID", "g-1"}, {"account_type", "Microarray"}}),
      .reportScreens = {},
      .sex = "female"});
  GenomeLinks::provide(shell, &links);
  ui.show(shell);
  auto* content = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  content->set_name("gene-dialog");
  auto* link = Gtk::manage(new GenomeLinkButton(std::string("rs1801133"), std::string("MTHFR")));
  content->pack_start(*link, Gtk::PACK_SHRINK);
  content->show_all();
  ui::showDialog(root, *content);
  ui.settle();
  ASSERT_TRUE(link->offered());
  ASSERT_FALSE(link->get_children().empty());
  Gtk::Widget* button = link->get_children().front();
  button->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("gene-dialog") == nullptr; });
  EXPECT_EQ(shell.topModal(), nullptr);
  EXPECT_NE(ui.findByName("explorer-page"), nullptr);
  EXPECT_EQ(shell.navigator().depth(), 2u);
  GenomeLinks::provide(shell, nullptr);
}

}  // namespace
}  // namespace ov
