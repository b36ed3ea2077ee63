// The hormone report screen in a real window: the request panel and creation by keyboard, the
// three tabs with their cards, table, combinations and summary, the flow page and diagram for a
// beta tester, the gene details, the SNP report, the PDF, the dark theme; each screen read through
// its accessible tree.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/hormone/gene_interaction_card.h"
#include "app/hormone/hormone_gene.h"
#include "app/hormone/hormone_gene_cards_view.h"
#include "app/hormone/hormone_interaction.h"
#include "app/hormone/hormone_report_screen.h"
#include "app/hormone/hormone_snp_report_screen.h"
#include "app/hormone/hormone_snp_views.h"
#include "app/pathway_patterns/hormone_pathway_diagram.h"
#include "pdf/font_provider.h"
#include "platform/assets/install_paths.h"
#include "platform/async/fake_clock.h"
#include "platform/settings/installation_settings.h"
#include "tests/app/hormone/hormone_test_files.h"
#include "tests/app/legacy_pdf/pdf_tools.h"
#include "tests/support/label_lines.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_harness.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/shell.h"
#include "ui/theme.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using json::Json;
using namespace std::chrono_literals;
using test::Role;
using test::UiHarness;
using AccessibleNode = UiHarness::AccessibleNode;

// Listed as a beta tester in the fixture's settings; opening the screen with this address is what
// brings up the pathway views, and opening it with none gives the beta notice.
constexpr const char* kTester = "tester@orvanta.example";

// An icon-only button has no text of its own, so a missing accessible name would leave a screen
// reader with nothing to say. Nodes of other roles are passed over.
void expectNamedButtons(const std::vector<AccessibleNode>& nodes) {
  for (const AccessibleNode& node : nodes) {
    if (node.role == "push button" || node.role == "toggle button") {
      EXPECT_FALSE(node.name.empty()) << "a button without a name";
    }
  }
}

// Texts of the labels inside `card` that break inside a word or run out of the card.
std::vector<std::string> misfits(UiHarness& ui, Gtk::Widget& card) {
  std::vector<std::string> out;
  int cardX = 0, cardY = 0;
  // The card and its labels are both measured in window coordinates, so their edges can be
  // compared. A failed translation returns an entry instead of an empty list, which makes the
  // caller's comparison with "no misfits" fail.
  if (!card.translate_coordinates(ui.window(), 0, 0, cardX, cardY))
    return {"card not drawn"};
  // The search covers the whole window, so labels outside this card are dropped by the ancestor
  // test.
  for (Gtk::Widget* w : ui.findAll({.role = Role::label})) {
    auto* label = dynamic_cast<Gtk::Label*>(w);
    if (label == nullptr || !label->is_ancestor(card))
      continue;
    int x = 0, y = 0;
    label->translate_coordinates(ui.window(), 0, 0, x, y);
    if (test::labelLines(*label).brokenInWord)
      out.push_back("broken: " + label->get_text());
    // Compares right and bottom edges: a card at x 20, 300 wide, ends at 320, so a label at x 40,
    // 290 wide, ends at 330 and is reported. A label that also breaks a word is listed twice.
    if (x + label->get_allocated_width() > cardX + card.get_allocated_width() ||
        y + label->get_allocated_height() > cardY + card.get_allocated_height())
      out.push_back("outside: " + label->get_text());
  }
  return out;
}

// Each test gets its own backend, preferences, settings, download folder and window. The usual
// order is to seed backend_, call open(), then wait for the data the test needs, since open()
// returns once the opening fetch is over and the pathway file may still be loading.
class HormoneViewsTest : public ::testing::Test {
 protected:
  // Runs once before the first fixture object is built, so the toolkit is ready when the ui member
  // is constructed.
  static void SetUpTestSuite() { ui::initToolkit(); }

  // An empty email stands for a user who is not signed in as a tester. May be called again within
  // a test, as the theme tests do; screen_ then points to the newest screen.
  HormoneReportScreen* open(std::optional<std::string> email,
                            const std::string& accountType = "WGS") {
    HormoneReportContext context{
        backend_,
        reports_,
        settings_,
        clock_,
        {},
        PdfDelivery{{.downloads = downloads_.path(), .documents = {}, .appData = downloads_.path()},
                    [this](std::filesystem::path file) -> async::Task<void> {
                      // Takes the place of a PDF viewer: the path is only recorded, so a test can
                      // count the deliveries and inspect the file.
                      opened_.push_back(file);
                      co_return;
                    }},
        ReportPdfContext::of(fonts_, settings_)};
    // Managed widgets belong to the container they are added to, so screen_ is a borrowed pointer
    // and must not be deleted here.
    screen_ = Gtk::make_managed<HormoneReportScreen>(test::kHormoneGenome, accountType,
                                                     std::move(email), std::move(context));
    ui.show(*Gtk::make_managed<ui::Shell>(*screen_));
    // Checks on the first state of the screen would race with the fetch without this wait.
    ui.pumpUntil([&] { return !screen_->controller().state().openingFetch; });
    ui.settle();
    return screen_;
  }

  // For a text that is only part of a label, use showsPart.
  bool shows(const std::string& text) { return ui.findByText(text) != nullptr; }
  // Some shown text holds `part` (a gene beside its rsid, say).
  bool showsPart(const std::string& part) {
    for (const std::string& text : ui.texts()) {
      if (text.find(part) != std::string::npos)
        return true;
    }
    return false;
  }

  // Stores the report as an active one, as a JSON array with one object, under the same key that
  // completedHormone uses. Call it before open().
  void entry() {
    prefs_.store().set("active_reports",
                       Json(Json::array({{{"report_custID", test::hormoneKey()},
                                          {"timestamp", "2026-12-01T10:00:00.000"}}})
                                .dump()));
  }

  // The site address is looked for again in the PDF's footers.
  settings::InstallationSettings settings_ = settings::InstallationSettings::fromJson(
      {{"reportBetaTesters", {kTester}}, {"webSiteHost", "www.hormone-site.example"}});
  pdf::FontProvider fonts_{assets::programAssetsDir() / "fonts"};
  async::FakeClock clock_;
  testing::TempDir downloads_;
  std::vector<std::filesystem::path> opened_;
  // The next three members form a chain: async_ is built from prefs_, and reports_ from async_.
  // Members are constructed in the order of declaration, so this order has to stay.
  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
  test::FakeTraitBackend backend_;
  // The width of 1000 is the wide case; the layout tests also shrink the window to 360.
  UiHarness ui{1000, 900};
  HormoneReportScreen* screen_ = nullptr;
};

// The backend holds no request here, so the screen offers creation. The account type "Microarray"
// brings the notice about slow retrieval.
TEST_F(HormoneViewsTest, NewReportIsCreatedByKeyboard) {
  open(std::nullopt, "Microarray");
  EXPECT_TRUE(shows("Hormone Panel V2"));
  EXPECT_TRUE(
      shows("Microarray report processing may take 12-48 hours due to Deep Archive "
            "retrieval."));
  auto* create = ui.findByText("Create my Hormone Panel", Role::button);
  ASSERT_NE(create, nullptr);
  // No status is shown before a request exists; the name is looked up again as text once creation
  // has started.
  EXPECT_EQ(ui.findByName("report-status"), nullptr);
  // Focus and Return instead of a click, so the test fails if the button cannot be used from the
  // keyboard.
  create->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return screen_->controller().inProgressHere(); });
  ui.settle();
  EXPECT_TRUE(shows("Report Status: pending"));
  // With the button gone, a second request cannot be started from here; the next check expects
  // exactly one create call.
  EXPECT_EQ(ui.findByText("Create my Hormone Panel", Role::button), nullptr);
  ASSERT_EQ(backend_.creates.size(), 1u);
  auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Refresh Report"));
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "More"));
  expectNamedButtons(nodes);
}

TEST_F(HormoneViewsTest, CompletedReportTabsCardsTableAndDetailsForATester) {
  entry();
  test::completedHormone(backend_);
  open(std::string(kTester));
  // The combinations come from pathway.json, which may arrive after the opening fetch, so the
  // checks wait until they are there.
  ui.pumpUntil([&] { return !screen_->data().results().interactions.empty(); });
  ui.settle();
  // Summary: takeaway with the therapy note, whole-genome card, combinations, summary sections.
  EXPECT_TRUE(shows("YOUR HORMONE PATHWAYS AT A GLANCE"));
  EXPECT_TRUE(shows("If you use testosterone therapy"));
  EXPECT_TRUE(shows("Whole-genome findings"));
  EXPECT_TRUE(shows("Gene Combinations That Stand Out"));
  EXPECT_TRUE(shows("Holistic Summary"));
  // The summary file's own top heading must not appear under the screen's "Holistic Summary".
  EXPECT_FALSE(shows("Genetic Hormone Profile Summary"));
  auto* card = ui.findFirst<GeneInteractionCard>();
  ASSERT_NE(card, nullptr);
  // The body opens by keyboard from the header; its severity, "HIGH" in the file, is expected as
  // "High Risk".
  card->header().grab_focus();
  ui.pressKey(GDK_KEY_space);
  EXPECT_TRUE(card->expanded());
  EXPECT_TRUE(shows("High Risk"));
  EXPECT_TRUE(shows("Talk to a doctor"));
  std::cout << "screenshot " << ui.screenshot("hormone_summary.png") << "\n";

  // "See every branch" opens the Pathways tab with the flow page and the diagram.
  auto* branches = ui.findByName("hormone-see-branches");
  ASSERT_NE(branches, nullptr);
  branches->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.settle();
  // Tabs count from 0: summary, pathways, gene table.
  EXPECT_EQ(screen_->selectedTab(), 1);
  EXPECT_TRUE(shows("Pathway map"));
  EXPECT_TRUE(shows("Branch points"));
  // The two routes at Estradiol have activities 2.0 and 0.5, expected in words as "much faster"
  // and "much slower".
  EXPECT_TRUE(shows("much faster"));
  EXPECT_TRUE(shows("much slower"));
  auto* diagram = ui.findFirst<HormonePathwayDiagram>();
  ASSERT_NE(diagram, nullptr);
  // The diagram starts on the area marked as standing out, which is also the first in the list.
  EXPECT_EQ(diagram->area(), "Estrogen clean-up");
  EXPECT_TRUE(shows("STEPS YOUR VARIANTS CHANGE HERE"));
  std::cout << "screenshot " << ui.screenshot("hormone_pathways.png") << "\n";
  auto nodes = ui.accessibleNodes();
  // A drawing area has no child widgets to read, so its accessible name has to carry the diagram's
  // subject.
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "drawing area",
                                       "Hormone pathway diagram: Estrogen clean-up"));
  expectNamedButtons(nodes);

  // Gene Table: cards with a "no variants" card for SRD5A2, then the table, then the details.
  screen_->selectTab(2);
  ui.settle();
  // SRD5A2 and ESR1 are named only by the SNP rows: two "no variants" cards.
  EXPECT_TRUE(shows("1 of 4 genes show a change from your variants."));
  // Only CYP19A1, with "Increased activity", counts as changed. COMT is typical, and the two genes
  // without a recommendation row add to the total but not to the changed ones.
  EXPECT_TRUE(shows("Changed (1)"));
  EXPECT_TRUE(shows("All genes (4)"));
  EXPECT_TRUE(shows("SRD5A2"));
  // The view toggle is found by its tooltip, which names the view it leads to; once in the table
  // the same place offers "Card view".
  Gtk::Widget* toTable = nullptr;
  for (Gtk::Widget* w : ui.findAll({.role = Role::button}))
    if (w->get_tooltip_text() == "Table view")
      toTable = w;
  ASSERT_NE(toTable, nullptr);
  ASSERT_TRUE(ui.click(*toTable));
  ui.settle();
  EXPECT_TRUE(screen_->showsTable());
  EXPECT_NE(ui.findByName("hormone-gene-table"), nullptr);
  // The table is expected to drop the leading "None specified." and keep the advice that follows
  // it.
  EXPECT_TRUE(shows("Ask about inhibitors"));
  EXPECT_TRUE(UiHarness::hasAccessible(ui.accessibleNodes(), "push button", "Card view"));
  // The first gene row is CYP19A1, the one with the most fields filled and the only one with a
  // section in explanations.txt.
  screen_->openGeneDetails(screen_->data().results().geneRows.front());
  ui.pumpUntil([&] { return shows("Details for CYP19A1"); });
  EXPECT_TRUE(shows("Things to Avoid"));
  EXPECT_TRUE(shows("Makes estrogen from testosterone."));
  EXPECT_TRUE(shows("estrogen_synthesis"));
  EXPECT_TRUE(shows("chr15"));
  std::cout << "screenshot " << ui.screenshot("hormone_gene_details.png") << "\n";
  expectNamedButtons(ui.accessibleNodes());
}

TEST_F(HormoneViewsTest, GeneCardsAndSnpCardsKeepTheirWordsWholeInsideTheCard) {
  test::completedHormone(backend_);
  open(std::string(kTester));
  ui.pumpUntil([&] { return !screen_->data().results().interactions.empty(); });
  screen_->selectTab(2);
  ui.settle();
  // Opens every card of the given name and returns the widgets around the expanders. The cast
  // holds only while that name is given to Gtk::Expander widgets alone.
  const auto cardsNamed = [&](const std::string& name) {
    std::vector<Gtk::Widget*> cards;
    for (Gtk::Widget* expander : ui.findAll({.name = name})) {
      static_cast<Gtk::Expander*>(expander)->set_expanded(true);
      cards.push_back(expander->get_parent());  // the card around it
    }
    return cards;
  };
  // The narrow width comes last, so the screenshot and the layout audit after the loop run at 360
  // px.
  for (const int width : {1000, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui.resize(width, 900));
    const auto cards = cardsNamed("hormone-gene-card");
    // Without cards the loop below would check nothing and pass.
    ASSERT_FALSE(cards.empty());
    // Expanding changes the sizes only at the next layout, so settle before measuring.
    ui.settle();
    for (Gtk::Widget* card : cards)
      EXPECT_EQ(misfits(ui, *card), std::vector<std::string>{});
  }
  std::cout << "screenshot " << ui.screenshot("hormone_gene_cards_360.png") << "\n";
  ui.auditLayout();

  const std::string key = test::hormoneFolder() + "hormone_x.json";
  auto* snpScreen = Gtk::make_managed<HormoneOriginalReportScreen>(key, backend_);
  // Pushed on the report screen's navigator, as a second page in the same window, which is still
  // 360 px wide.
  ui::Navigator::of(*screen_)->push(*snpScreen);
  ui.pumpUntil([&] { return !snpScreen->loading() && !snpScreen->error(); });
  // The default filter hides variants that are not carried; switching it off brings COMT in, so
  // all four cards are measured.
  ui.findFirst<HormoneSnpList>()->setCarriedOnly(false);
  for (const int width : {1000, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui.resize(width, 900));
    const auto cards = cardsNamed("hormone-snp-card");
    ASSERT_FALSE(cards.empty());
    ui.settle();
    for (Gtk::Widget* card : cards)
      EXPECT_EQ(misfits(ui, *card), std::vector<std::string>{});
  }
  std::cout << "screenshot " << ui.screenshot("hormone_snp_cards_360.png") << "\n";
  ui.auditLayout();
}

TEST_F(HormoneViewsTest, WithoutAnEmailThePathwaysAreInBetaButTheWgsCardShows) {
  test::completedHormone(backend_);
  open(std::nullopt);
  // Waits for the analysis itself: the data is loaded for a user without an email too, and only
  // the pathway views are held back.
  ui.pumpUntil([&] { return screen_->data().results().pathwayAnalysis.has_value(); });
  ui.settle();
  EXPECT_FALSE(shows("YOUR HORMONE PATHWAYS AT A GLANCE"));
  EXPECT_TRUE(shows("Whole-genome findings"));
  screen_->selectTab(1);
  ui.settle();
  EXPECT_TRUE(shows("The hormone pathway view is in beta."));
}

TEST_F(HormoneViewsTest, NoAnalysisNoBaseTableAndOneSaveAtATime) {
  // No analysis and no combinations, so there is nothing to wait for after open(); waiting for
  // interactions would never end.
  test::completedHormone(backend_, false);
  // Without the base table's key there are no SNP rows to open, and the SNP report button is
  // expected to be disabled.
  backend_.requests[test::hormoneKey()].erase("baseTableS3Key");
  open(std::string(kTester));
  ui.settle();
  EXPECT_FALSE(screen_->snpReportButton().get_sensitive());
  screen_->selectTab(1);
  ui.settle();
  EXPECT_TRUE(
      shows("This report was made before the pathway analysis. Regenerate it to see your "
            "hormone flow."));
  screen_->selectTab(2);
  ui.settle();
  EXPECT_TRUE(shows("No gene data available"));
  // The toggle shows only with gene rows.
  EXPECT_FALSE(UiHarness::hasAccessible(ui.accessibleNodes(), "push button", "Table view"));

  screen_->downloadPdf();
  // The flag must be set before downloadPdf() returns, otherwise the second call below would start
  // another build.
  EXPECT_TRUE(screen_->generatingPdf());
  screen_->downloadPdf();  // ignored while the first builds
  ui.pumpUntil([&] { return !screen_->generatingPdf(); });
  // One file for two calls shows that the second was dropped, not queued.
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].filename(), "Orvanta_hormone_panel.pdf");
  // Set in the fonts the screen was handed, with its installation's site in the footers.
  const std::string fonts = pdf_tools::run("pdffonts '" + opened_[0].string() + "'");
  EXPECT_NE(fonts.find("OpenSans-Bold"), std::string::npos) << fonts;
  // The final "-" makes pdftotext write to standard output, where the text can be searched.
  const std::string text = pdf_tools::run("pdftotext '" + opened_[0].string() + "' -");
  EXPECT_NE(text.find("www.hormone-site.example · Printed"), std::string::npos) << text;
}

TEST_F(HormoneViewsTest, SnpReportFiltersSearchesSortsAndRetries) {
  test::completedHormone(backend_);
  const std::string key = test::hormoneFolder() + "hormone_x.json";
  // The file is present and only its status fails, so clearing the status is enough for the retry
  // to succeed.
  backend_.statuses[key] = 500;
  auto* snpScreen = Gtk::make_managed<HormoneOriginalReportScreen>(key, backend_);
  ui.show(*Gtk::make_managed<ui::Shell>(*snpScreen));
  // Waits for the end of loading alone, since this load is meant to end in an error.
  ui.pumpUntil([&] { return !snpScreen->loading(); });
  ui.settle();
  EXPECT_TRUE(shows("Could not load the SNP report (HTTP 500)."));
  backend_.statuses.clear();
  auto* again = ui.findByText("Try again", Role::button);
  ASSERT_NE(again, nullptr);
  again->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  // Requires the error to be gone as well: straight after the key press the old failure may still
  // be set, and "not loading" alone could end the wait too early.
  ui.pumpUntil([&] { return !snpScreen->loading() && !snpScreen->error(); });
  ui.settle();
  // CYP19A1, SRD5A2 and ESR1 are carried. COMT's A/- cannot be read and does not count, although
  // its risk allele A is there.
  EXPECT_TRUE(shows("You carry 3 of the 4 variants in this panel."));
  EXPECT_TRUE(shows("Variants with no established effect"));
  EXPECT_TRUE(showsPart("SRD5A2"));
  EXPECT_FALSE(showsPart("COMT"));  // not carried: hidden by the default filter
  auto* list = ui.findFirst<HormoneSnpList>();
  ASSERT_NE(list, nullptr);
  list->search().grab_focus();
  // The word matches the pathway estrogen_synthesis but nothing in SRD5A2's row, whose pathway is
  // testosterone_conversion.
  ui.type(list->search(), "estrogen");
  ui.settle();
  EXPECT_TRUE(showsPart("CYP19A1"));
  EXPECT_FALSE(showsPart("SRD5A2"));
  // The search text stays in force: COMT comes back because its pathway, estrogen_metabolism,
  // matches as well.
  list->setCarriedOnly(false);
  ui.settle();
  EXPECT_TRUE(showsPart("COMT"));
  EXPECT_TRUE(shows("—"));
  std::cout << "screenshot " << ui.screenshot("hormone_snp_list.png") << "\n";
  expectNamedButtons(ui.accessibleNodes());
  snpScreen->setTableView(true);
  ui.settle();
  auto* table = ui.findFirst<HormoneSnpTable>();
  ASSERT_NE(table, nullptr);
  // Sorted ascending on the copies column, "not read" comes before any count and "2 copies" last.
  // Row 3 is SRD5A2, so the table is expected to hold all four variants, including the one the
  // list's search had hidden.
  table->table().setSort({4, true});
  EXPECT_EQ(table->table().shownText(0, 4), "not read");
  EXPECT_EQ(table->table().shownText(3, 4), "2 copies");
  EXPECT_NE(table->table().shownFill(3, 0), "");
  // ESR1 is found by its gene name because it ties with CYP19A1 at one copy, so its row number is
  // not fixed by the sort alone.
  for (std::size_t row = 0; row < table->table().rowCount(); ++row) {
    if (table->table().shownText(row, 1) == "ESR1") {  // no established effect: no actions
      EXPECT_EQ(table->table().shownText(row, 6), "—");
    }
  }
}

TEST_F(HormoneViewsTest, DarkThemeKeepsTheSummaryReadable) {
  auto settings = Gtk::Settings::get_default();
  // Set before the screen is built, because colours written into text spans do not follow a later
  // change of theme.
  settings->property_gtk_application_prefer_dark_theme() = true;
  test::completedHormone(backend_);
  open(std::string(kTester));
  ui.pumpUntil([&] { return !screen_->data().results().interactions.empty(); });
  ui.settle();
  EXPECT_EQ(ui::currentThemeVariant(), ui::ThemeVariant::dark);
  auto* heading = ui.findByText("Gene Combinations That Stand Out");
  ASSERT_NE(heading, nullptr);
  const Gdk::RGBA color = heading->get_style_context()->get_color();
  // The three channels run from 0 to 1, so a sum above 1.8 means an average above 0.6: light text.
  // A dark grey of 0.2 per channel gives 0.6 and fails.
  EXPECT_GT(color.get_red() + color.get_green() + color.get_blue(), 1.8);
  screen_->selectTab(1);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("hormone_pathways_dark.png") << "\n";
  // Gtk::Settings is shared by the whole process, so the theme must be put back for the tests that
  // follow.
  settings->property_gtk_application_prefer_dark_theme() = false;
}

// The summary's status words were amber and green spans that no theme turned over: "stands out"
// read at 2.0:1 on the light card, "typical" at 3.4:1 (light) and 3.7:1 (dark).
TEST_F(HormoneViewsTest, TheSummarysStatusWordsReadInBothThemes) {
  test::completedHormone(backend_);
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
    open(std::string(kTester));
    ui.pumpUntil([&] { return !screen_->data().results().interactions.empty(); });
    ui.settle();
    // The card's background is white passed through the same theme mapping, which gives the dark
    // surface in the dark round.
    const ui::Rgba card = ui::forVariant(ui::palette::kWhite,
                                         dark ? ui::ThemeVariant::dark : ui::ThemeVariant::light);
    // Counts the coloured spans checked, so that a round in which no label matched fails at the
    // end instead of passing unnoticed.
    int words = 0;
    for (Gtk::Widget* widget : ui.findAll({.role = Role::label})) {
      auto* label = static_cast<Gtk::Label*>(widget);
      const std::string text = label->get_text();
      if (text.find("stands out") == std::string::npos && text.find("typical") == std::string::npos)
        continue;
      // The status colours are set as attributes on parts of a label, so the widget's own style
      // colour would not show them. The list belongs to the layout and is not freed here.
      PangoAttrList* attributes = pango_layout_get_attributes(label->get_layout()->gobj());
      if (attributes == nullptr)
        continue;
      PangoAttrIterator* it = pango_attr_list_get_iterator(attributes);
      do {
        const auto* colour =
            reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND));
        // In a do-while loop "continue" jumps to the condition, so the iterator still moves on
        // past a stretch without a colour.
        if (colour == nullptr)
          continue;
        ++words;
        // Pango stores a channel in 16 bits, so 65535 becomes 1.0 and 32768 about 0.5.
        const ui::Rgba shown{colour->color.red / 65535.0, colour->color.green / 65535.0,
                             colour->color.blue / 65535.0};
        // 4.5:1 is the usual minimum contrast for body text.
        EXPECT_GE(ui::contrastRatio(shown, card), 4.5)
            << text << ": " << shown.css() << " on " << card.css();
      } while (pango_attr_iterator_next(it));
      // The iterator, unlike the attribute list, is the caller's to free.
      pango_attr_iterator_destroy(it);
    }
    EXPECT_EQ(words, 2);  // one area stands out, one is typical
  }
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
}

// A closed combination card kept an empty area as tall as its hidden body (a cross-fade keeps
// its child's size).
TEST_F(HormoneViewsTest, AClosedCombinationCardIsOnlyItsHeader) {
  test::completedHormone(backend_);
  open(std::string(kTester));
  ui.pumpUntil([&] { return !screen_->data().results().interactions.empty(); });
  ui.settle();
  auto* card = ui.findFirst<GeneInteractionCard>();
  ASSERT_NE(card, nullptr);
  ASSERT_FALSE(card->expanded());
  // Measured while closed, and used twice below: opening must add more than 40 px, and closing
  // must return to exactly this height.
  const int closed = card->get_allocated_height();
  // The header and the card's 2 px border above and below it.
  EXPECT_LE(closed, card->header().get_allocated_height() + 4);
  card->header().grab_focus();
  ui.pressKey(GDK_KEY_space);
  ui.settle();
  ASSERT_TRUE(card->expanded());
  EXPECT_GT(card->get_allocated_height(), closed + 40);
  ui.pressKey(GDK_KEY_space);
  // The height is read only after the closing has settled; before that it could still be the open
  // one.
  ui.settle();
  EXPECT_EQ(card->get_allocated_height(), closed);
}

// The genotype column sat after the title's natural width, about 165 px from the card's right
// edge, and an open, focused card clipped it.
TEST_F(HormoneViewsTest, TheGenotypeColumnLiesAtTheSnpCardsRightEdge) {
  test::completedHormone(backend_);
  open(std::string(kTester));
  const std::string key = test::hormoneFolder() + "hormone_x.json";
  auto* snpScreen = Gtk::make_managed<HormoneOriginalReportScreen>(key, backend_);
  ui::Navigator::of(*screen_)->push(*snpScreen);
  ui.pumpUntil([&] { return !snpScreen->loading() && !snpScreen->error(); });
  ui.findFirst<HormoneSnpList>()->setCarriedOnly(false);
  for (const int width : {1000, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui.resize(width, 900));
    // Collected anew at each width, so no pointer is kept across a resize.
    std::vector<Gtk::Expander*> cards;
    for (Gtk::Widget* widget : ui.findAll({.name = "hormone-snp-card"}))
      cards.push_back(static_cast<Gtk::Expander*>(widget));
    ASSERT_FALSE(cards.empty());
    for (Gtk::Expander* expander : cards) {
      // Open and focused is the state to measure, so each card is put into it and laid out before
      // its edges are read.
      expander->set_expanded(true);
      expander->grab_focus();
      ui.settle();
      Gtk::Widget& card = *expander->get_parent();
      // The column's labels are right-aligned: the widest of them ends at the title's end.
      auto* title = expander->get_label_widget();
      ASSERT_NE(title, nullptr);
      int titleX = 0, titleY = 0, cardX = 0, cardY = 0;
      ASSERT_TRUE(title->translate_coordinates(ui.window(), 0, 0, titleX, titleY));
      ASSERT_TRUE(card.translate_coordinates(ui.window(), 0, 0, cardX, cardY));
      // Right edge of the card minus right edge of the title: a card from 20, 320 wide, ends at
      // 340, a title from 30, 298 wide, ends at 328, and the gap of 12 is within the 16 allowed.
      const int gap = cardX + card.get_allocated_width() - (titleX + title->get_allocated_width());
      EXPECT_LE(gap, 16) << UiHarness::textOf(*expander);
      for (Gtk::Widget* widget : ui.findAll({.role = Role::label})) {
        auto* label = static_cast<Gtk::Label*>(widget);
        // Right alignment (xalign 1) is what marks a label of the genotype column inside the
        // title; the title's other labels are skipped.
        if (!label->is_ancestor(*title) || label->get_xalign() != 1.0f)
          continue;
        int minimum = 0, natural = 0;
        label->get_preferred_width(minimum, natural);
        // Less than the natural width would mean the genotype text is cut or wrapped.
        EXPECT_GE(label->get_allocated_width(), natural) << label->get_text();
      }
    }
  }
  std::cout << "screenshot " << ui.screenshot("hormone_snp_cards_open_360.png") << "\n";
}

// Made in each theme: the colours a screen writes into its spans are those of the theme it was
// made in.
TEST_F(HormoneViewsTest, LayoutOfTheSummaryAndThePathways) {
  test::completedHormone(backend_);
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
    open(std::string(kTester));
    ui.pumpUntil([&] { return !screen_->data().results().interactions.empty(); });
    for (const int tab : {0, 1}) {
      SCOPED_TRACE(tab);
      screen_->selectTab(tab);
      ui.settle();
      // Confirms that the intended tab is on screen, so the audit does not run on the wrong page.
      ASSERT_TRUE(shows(tab == 0 ? "YOUR HORMONE PATHWAYS AT A GLANCE" : "Pathway map"));
      ui.auditLayout();
    }
  }
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
}

TEST_F(HormoneViewsTest, LayoutOfTheGeneCards) {
  test::completedHormone(backend_);
  open(std::string(kTester));
  ui.pumpUntil([&] { return !screen_->data().results().interactions.empty(); });
  screen_->selectTab(2);
  ui.settle();
  // The gene cards must be there before the audit, or it would pass on a page without them.
  ASSERT_TRUE(shows("All genes (4)"));
  ui.auditLayout();
}

// Made in either theme, the severity pills carry white words (High Risk read at 2.70:1, Moderate
// Risk at 1.65:1) and the severity and trend icons lie on their colour's tint (Typical read at
// 2.93:1, High Risk's icon at 2.45:1).
TEST(HormoneColoursTest, SeverityAndTrendColoursReadInBothThemes) {
  // Lays a colour at the given share over an opaque one, channel by channel: 0.8 at a share of 0.1
  // over 1.0 gives 0.08 + 0.9 = 0.98. The result has alpha 1, as there is nothing left to see
  // through.
  const auto tint = [](ui::Rgba colour, double share, ui::Rgba below) {
    const auto mix = [&](double a, double b) { return a * share + b * (1 - share); };
    return ui::Rgba{mix(colour.red, below.red), mix(colour.green, below.green),
                    mix(colour.blue, below.blue), 1};
  };
  // The variant is passed in explicitly, so neither a window nor the process-wide theme setting is
  // involved.
  for (const ui::ThemeVariant variant : {ui::ThemeVariant::light, ui::ThemeVariant::dark}) {
    SCOPED_TRACE(variant == ui::ThemeVariant::dark ? "dark" : "light");
    const ui::Rgba surface = ui::forVariant(ui::palette::kWhite, variant);
    // The colours come as 0xRRGGBB; setting the top byte makes them opaque before the theme
    // mapping, so 0x112233 becomes 0xFF112233.
    const auto shown = [&](std::uint32_t rgb) {
      return ui::forVariant(ui::Rgba::fromArgb(0xFF000000u | rgb), variant);
    };
    // The values are listed by hand, here and for the trends below, so a new one has to be added
    // to be checked.
    for (const InteractionSeverity severity :
         {InteractionSeverity::critical, InteractionSeverity::high, InteractionSeverity::moderate,
          InteractionSeverity::low, InteractionSeverity::unknown}) {
      const ui::Rgba colour = shown(severityColor(severity));
      // The pill's words go through the theme mapping as well, so text and pill are compared as
      // they appear together in that theme.
      EXPECT_GE(ui::contrastRatio(ui::forVariant(ui::palette::kWhite, variant), colour), 4.5)
          << severityLabel(severity);
      // Icons need less contrast than text, 3:1, but here they stand on a 10 % tint of their own
      // colour, which brings the two closer than the plain surface would.
      EXPECT_GE(ui::contrastRatio(colour, tint(colour, 0.1, surface)), 3.0)
          << severityLabel(severity);
    }
    for (const GeneTrend trend : {GeneTrend::up, GeneTrend::down, GeneTrend::changed,
                                  GeneTrend::typical, GeneTrend::unmeasured, GeneTrend::unknown}) {
      const HormoneTrendLook look = hormoneTrendLook(trend);
      const ui::Rgba colour = shown(look.color);
      EXPECT_GE(ui::contrastRatio(colour, tint(colour, 0.1, surface)), 3.0) << look.label;
    }
  }
}

}  // namespace
}  // namespace ov
