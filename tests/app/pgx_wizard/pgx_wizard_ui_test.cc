// The pharmacogenomics wizard in a real window: a walk by keyboard from the first question to a
// drug's records, the crumbs, the start-over control's two forms, the result views, the error
// views, what a screen reader reads, and the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/pgx_wizard/common_pgx_alerts_service.h"
#include "app/pgx_wizard/pgx_wizard_context.h"
#include "app/pgx_wizard/pgx_wizard_screen.h"
#include "app/pgx_wizard/widgets/pgx_drug_type_ahead.h"
#include "app/pgx_wizard/widgets/pgx_hla_allergy_table.h"
#include "app/pgx_wizard/widgets/pgx_results_table.h"
#include "platform/async/fake_clock.h"
#include "tests/app/pgx_wizard/fake_pgx_files.h"
#include "tests/support/label_lines.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/search_field.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using test::Role;
using test::UiHarness;
using testing::hlaKey;
using testing::pgxFixture;
using testing::pgxKey;

constexpr const char* kGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";

// Reads one file of the development seed data under the source directory, byte for byte because of
// the binary mode. A file that cannot be opened gives an empty string and no error here, so a
// wrong key first shows as a failed expectation about what the wizard draws.
std::string seed(const std::string& key) {
  std::ifstream in(::ov::testing::sourceDir() / "devcloud" / "seed" / key, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets a fresh fake store, a fake clock and a window of its own. The members depend on
// their order: the alerts service is built on the store and the clock, the context on the store
// and the service, and the harness comes last. Destruction runs the other way, so the harness is
// gone before the context and the store behind the screens.
class PgxWizardUiTest : public ::testing::Test {
 protected:
  // Runs once, before the first fixture object exists. The harness is a member, and members are
  // constructed ahead of SetUp(), so setting up the toolkit there would be too late.
  static void SetUpTestSuite() { ui::initToolkit(); }

  void SetUp() override {
    // The files are in place before a test body starts, and nothing is loaded until open(). A test
    // can therefore erase or replace a file first to get another outcome.
    files_.put(pgxKey(kGenome), seed(pgxKey(kGenome)));
    files_.put(hlaKey(kGenome), seed(hlaKey(kGenome)));
    files_.put(CommonPgxAlertsService::kKey, seed(CommonPgxAlertsService::kKey));
  }
  void TearDown() override {
    // The dark preference belongs to the default settings shared by the whole process, so a test
    // that sets it would darken those after it. Resetting it here also covers a test that stops
    // early at a failed ASSERT.
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  // The wizard pushed above a first page, as the hub opens it.
  PgxWizardScreen* open() {
    // The page under the wizard makes the navigator's depth 2 while the wizard is open, which is
    // the number the Escape checks compare with.
    auto* home = Gtk::make_managed<Gtk::Label>("home");
    shell_ = Gtk::make_managed<ui::Shell>(*home);
    ui.show(*shell_);
    auto* screen = Gtk::make_managed<PgxWizardScreen>(kGenome, "PGx Search", false, context_);
    shell_->navigator().push(*screen);
    // Loading ends on failure as well as on success, so this wait also serves the tests that
    // expect an error view. The settle that follows lets the window catch up with the new state
    // before anything is looked up.
    ui.pumpUntil([&] { return !screen->model().state().isLoading; });
    ui.settle();
    return screen;
  }

  // Goes through the whole accessible tree of the current view. The tree is first written out as
  // text, so that a failure shows which neighbours the nameless button has.
  void expectNamedButtons() {
    const auto nodes = ui.accessibleNodes();
    std::string all;
    for (const auto& n : nodes)
      all += n.role + " '" + n.name + "'\n";
    for (const auto& node : nodes) {
      if (node.role == "push button") {
        EXPECT_FALSE(node.name.empty()) << all;
      }
    }
  }

  // Turns a lookup into yes or no, so the same call works as a waiting condition and as an
  // expectation. Without a role, any widget with the text counts; the error views pass
  // Role::button to tell a button from other text.
  bool shown(std::string_view text, Role role = Role::any) {
    return ui.findByText(text, role) != nullptr;
  }

  // A coroutine that finishes with the given answer. The flag is taken by value and so lives in
  // the coroutine's own frame, and being static the function needs no fixture object.
  static async::Task<bool> answer(bool yes) { co_return yes; }

  testing::FakePgxFiles files_;
  async::FakeClock clock_;
  CommonPgxAlertsService alerts_{files_, clock_};
  // Addresses the wizard asked to have opened, oldest first. The support mail is checked against
  // the last one.
  std::vector<std::string> opened_;
  // The first callback only agrees. The second notes the address and agrees, so a test sees what
  // would have been opened while no browser or mail program starts. It captures the fixture, whose
  // list of addresses is declared above.
  PgxWizardContext context_{files_,
                            alerts_,
                            "help@orvanta.test",
                            "https://reports.orvanta.test",
                            [](std::string) { return answer(true); },
                            [this](std::string url) {
                              opened_.push_back(url);
                              return answer(true);
                            }};
  UiHarness ui{1000, 760};
  ui::Shell* shell_ = nullptr;
};

// One continuous walk in which every step starts from the view the step before has left. Each key
// or click is followed by a wait for something only the next view is expected to show, since views
// and suggestions do not have to be there at once.
TEST_F(PgxWizardUiTest, AWalkByKeyboardToADrugsRecordsAndBackByCrumbs) {
  auto* screen = open();
  EXPECT_TRUE(shown("What would you like to explore?"));
  EXPECT_TRUE(shown("13 pharmacogenomic records available"));
  EXPECT_FALSE(screen->breadcrumbs().get_visible());  // one crumb: no bar
  EXPECT_FALSE(shown("Start Over"));
  expectNamedButtons();
  std::cout << "screenshot " << ui.screenshot("pgx_first_question.png") << "\n";

  // The first card has the focus: Tab twice to "Alerts", Enter.
  ui.pressKey(GDK_KEY_Tab);
  // The second Tab is what reaches the "Alerts" card; the Return after it acts on whichever card
  // has the focus, so the order of the cards matters here.
  ui.pressKey(GDK_KEY_Tab);
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return shown("What are you concerned about?"); });
  EXPECT_TRUE(screen->breadcrumbs().get_visible());
  EXPECT_TRUE(shown("8 drugs with ADR/HLA warnings"));
  Gtk::Widget* specific = ui.findByName("pgx-question-card");
  ASSERT_NE(specific, nullptr);
  // Index 2 is the third card of the alert question. The cards share one widget name, so they can
  // be told apart only by their order.
  ASSERT_TRUE(ui.click(*ui.findAll({.name = "pgx-question-card"})[2]));  // Check a Specific Drug
  ui.pumpUntil([&] { return shown("Search for a drug to check alerts:"); });

  Gtk::Widget* field = ui.findByName("pgx-drug-field");
  ASSERT_NE(field, nullptr);
  // Five letters of the name are enough for a suggestion. The list follows the typing after a
  // delay, hence the wait for the full name before Return is pressed.
  ui.type(*field, "clopi");
  ui.pumpUntil([&] { return shown("Clopidogrel"); });
  std::cout << "screenshot " << ui.screenshot("pgx_type_ahead.png") << "\n";
  // A suggestion shows the whole name on one line.
  auto* suggestion = dynamic_cast<Gtk::Label*>(ui.findByText("Clopidogrel"));
  ASSERT_NE(suggestion, nullptr);
  EXPECT_EQ(test::labelLines(*suggestion).lines, 1);
  ui.pressKey(GDK_KEY_Return);  // the first suggestion
  ui.pumpUntil([&] { return ui.findByName("pgx-results") != nullptr; });
  ui.settle();
  auto* table = dynamic_cast<PgxResultsTable*>(ui.findByName("pgx-results"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->table().rowCount(), 1u);
  // Column 2 holds the kind of alert on this path. The columns depend on the path: in the Top 250
  // table of a later test the same index is the gene.
  EXPECT_EQ(table->table().shownText(0, 2), "ADR");
  EXPECT_TRUE(shown("1 result"));
  // The trail starts with the title given to the screen in open(), and each choice adds one entry,
  // ending with the drug itself.
  EXPECT_EQ(screen->model().state().wizard.breadcrumbs(),
            (std::vector<std::string>{"PGx Search", "Alerts", "By Drug", "Clopidogrel"}));
  std::cout << "screenshot " << ui.screenshot("pgx_results_table.png") << "\n";

  Gtk::Widget* toggle = ui.findByName("pgx-view-toggle");
  ASSERT_NE(toggle, nullptr);
  ASSERT_TRUE(ui.click(*toggle));
  // The toggle switches the view inside the same results widget, so the pointer taken before the
  // click is still the one to ask.
  ui.pumpUntil([&] { return table->showsCards(); });
  ui.settle();
  EXPECT_EQ(table->cards().entryCount(), 1u);
  // A card with an alert: outlined in red, a warning icon before the drug and its gene; it
  // opens by keyboard.
  auto* card = dynamic_cast<Gtk::Expander*>(ui.findByName("pgx-result-card-alert"));
  ASSERT_NE(card, nullptr);
  // rfind with position 0 matches only at the very start, so this is a prefix test. The start and
  // the end of the name are fixed, while the gene between them is left open.
  EXPECT_EQ(ui::accessibleName(*card).rfind("Clopidogrel, ", 0), 0u) << ui::accessibleName(*card);
  EXPECT_TRUE(ui::accessibleName(*card).ends_with(", alert"));
  EXPECT_NE(card->get_label_widget(), nullptr);
  EXPECT_NE(ui.findByText("Clopidogrel"), nullptr);
  // The card takes the focus directly instead of through a run of Tabs; what is tested is that
  // Return expands it and that the alert's text then appears.
  card->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return card->get_expanded() && shown("ADR"); });
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("pgx_results_cards.png") << "\n";

  // Escape goes back one step inside the wizard, not out of it.
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return shown("Search for a drug to check alerts:"); });
  // The depth is still 2, the home page and the wizard: Escape was used up by the wizard's own
  // step back and did not reach the navigator as a request to leave.
  EXPECT_EQ(shell_->navigator().depth(), 2u);

  // Crumb "Alerts" returns to the alert question.
  auto crumbs = ui.findAll({.name = "pgx-crumb"});
  // At this step two widgets carry the crumb name. Index 0 is the wizard's title and index 1 is
  // "Alerts".
  ASSERT_EQ(crumbs.size(), 2u);
  ASSERT_TRUE(ui.click(*crumbs[1]));
  ui.pumpUntil([&] { return shown("What are you concerned about?"); });
}

TEST_F(PgxWizardUiTest, StartOverIsAnIconBelow560AndALabelledButtonFrom560) {
  auto* screen = open();
  // One step into the wizard is needed first, because with a single crumb the bar is hidden and
  // there would be no control to measure.
  screen->model().navigateToPath(PgxExplorationPath::drugs);
  ui.settle();
  // The two widths lie on either side of the limit: 559 must still give the icon and 560 must
  // already give the label.
  for (const auto& [width, labelled] : {std::pair{559, false}, std::pair{560, true}}) {
    ASSERT_TRUE(ui.resize(width, 700));
    ui.settle();
    // The control's form is tied to the bar's width, so the bar has to be exactly as wide as the
    // window was made. With a margin around it, 560 would no longer test the limit.
    EXPECT_EQ(screen->breadcrumbs().get_allocated_width(), width);
    EXPECT_EQ(screen->breadcrumbs().startOverShowsLabel(), labelled) << width;
    EXPECT_EQ(shown("Start over"), labelled) << width;
  }
  // The rule itself is asked at the same two widths, so a failure tells a wrong limit from a bar
  // that does not follow it.
  EXPECT_TRUE(PgxBreadcrumbs::startOverIsIcon(559));
  EXPECT_FALSE(PgxBreadcrumbs::startOverIsIcon(560));
}

// Walks through five result views by calling the model instead of clicking. Each view after the
// first begins with restart(), which puts the wizard back at the first question so that no earlier
// choice carries over. Only the last view offers the switch between table and cards.
TEST_F(PgxWizardUiTest, ResultViewsAndTheirToggle) {
  auto* screen = open();
  PgxWizardModel& model = screen->model();
  model.navigateToPath(PgxExplorationPath::alerts);
  model.selectHlaAllergyAssociations();
  ui.pumpUntil([&] { return ui.findByName("pgx-hla-table") != nullptr; });
  ui.settle();
  EXPECT_EQ(ui.findByName("pgx-view-toggle"), nullptr);
  auto* hla = dynamic_cast<PgxHlaAllergyTable*>(ui.findByName("pgx-hla-table"));
  ASSERT_NE(hla, nullptr);
  ASSERT_NE(hla->table(), nullptr);
  // HLA-B carries both a susceptibility and a protection: a red and a green box.
  bool both = false;
  for (std::size_t row = 0; row < hla->table()->rowCount(); ++row) {
    if (hla->table()->shownText(row, 0) != "HLA-B")
      continue;
    EXPECT_EQ(hla->table()->shownFill(row, 3), PgxHlaAllergyTable::kSusceptibilityFill);
    EXPECT_EQ(hla->table()->shownFill(row, 4), PgxHlaAllergyTable::kProtectiveFill);
    both = true;
  }
  EXPECT_TRUE(both);
  EXPECT_TRUE(shown("4 associations"));
  std::cout << "screenshot " << ui.screenshot("pgx_hla_table.png") << "\n";

  model.restart();
  model.navigateToPath(PgxExplorationPath::alerts);
  model.selectCommonPgxAlerts();
  ui.pumpUntil([&] { return ui.findByName("pgx-common-alerts") != nullptr; });
  ui.settle();
  EXPECT_TRUE(shown("5 alerts based on your genetic profile"));
  // The heading carries the number of alerts in its group, here 1 of the 5 counted above.
  EXPECT_TRUE(shown("CRITICAL (1)"));
  EXPECT_EQ(ui.findByName("pgx-view-toggle"), nullptr);
  expectNamedButtons();
  std::cout << "screenshot " << ui.screenshot("pgx_common_alerts.png") << "\n";

  model.restart();
  model.navigateToPath(PgxExplorationPath::alerts);
  model.selectViewAllAlerts();
  ui.settle();
  EXPECT_TRUE(shown("Top 250 Rx with Alerts"));
  // This list of the Top 250 is reached by the alerts path and has no toggle; the one reached by
  // the drugs path at the end of this test has.
  EXPECT_EQ(ui.findByName("pgx-view-toggle"), nullptr);
  std::cout << "screenshot " << ui.screenshot("pgx_all_drug_alerts.png") << "\n";

  model.restart();
  model.navigateToPath(PgxExplorationPath::enzymes);
  model.selectEnzymePath(PgxEnzymePath::viewAllEnzymes);
  ui.settle();
  EXPECT_TRUE(shown("Reduced/Poor Function"));
  EXPECT_TRUE(shown("Normal Function"));
  EXPECT_EQ(ui.findByName("pgx-view-toggle"), nullptr);
  std::cout << "screenshot " << ui.screenshot("pgx_enzymes.png") << "\n";

  model.restart();
  model.navigateToPath(PgxExplorationPath::drugs);
  model.selectTop250Rx();
  ui.settle();
  EXPECT_NE(ui.findByName("pgx-view-toggle"), nullptr);
}

// The result table began at x = 4 under a filter that begins at 16: a table lines up with its
// filter, as do the cards and lists of the other result views.
TEST_F(PgxWizardUiTest, AResultTableLinesUpWithTheFilterAboveIt) {
  auto* screen = open();
  PgxWizardModel& model = screen->model();
  // Gives the widget's left edge in window coordinates. Allocations are not enough, since the
  // filter and the table may sit in different containers. The lambda returns a value, so it can
  // use EXPECT but not ASSERT, which needs a void function.
  const auto leftEdge = [&](Gtk::Widget& widget) {
    int x = 0, y = 0;
    EXPECT_TRUE(widget.translate_coordinates(ui.window(), 0, 0, x, y));
    return x;
  };
  // A failed ASSERT in here leaves only the lambda, so the second table is still tested when the
  // first one fails; the trace names the table concerned.
  const auto expectLinedUp = [&](const char* table) {
    SCOPED_TRACE(table);
    auto* filter = ui.findFirst<ui::SearchField>();
    Gtk::Widget* rows = ui.findByName(table);
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(leftEdge(*rows), leftEdge(*filter));
    // Left edge plus width is the right edge. Comparing both edges catches a table that starts in
    // the right place but is wider or narrower than its filter.
    EXPECT_EQ(leftEdge(*rows) + rows->get_allocated_width(),
              leftEdge(*filter) + filter->get_allocated_width());
  };
  model.navigateToPath(PgxExplorationPath::drugs);
  model.selectTop250Rx();
  ui.pumpUntil([&] { return ui.findByName("pgx-results-data-table") != nullptr; });
  ui.settle();
  expectLinedUp("pgx-results-data-table");
  model.restart();
  model.navigateToPath(PgxExplorationPath::alerts);
  model.selectHlaAllergyAssociations();
  ui.pumpUntil([&] { return ui.findByName("pgx-hla-data-table") != nullptr; });
  ui.settle();
  expectLinedUp("pgx-hla-data-table");
}

// A header click reorders the rows shown: genes by character codes (capitals first), equal genes
// in the model's order, and each row still opens its own record.
TEST_F(PgxWizardUiTest, HeaderSortsKeepEachRowWithItsRecord) {
  std::vector<std::string> links;
  // The first callback is not needed here. The second collects the link of each row that is
  // activated, which is how the test learns which record a shown row belongs to.
  PgxResultsTable table([](const std::string&) {},
                        [&links](const std::string& url) { links.push_back(url); });
  // Five records, each with a link ending in its own number. Links 2 to 5 mix capital and small
  // letters, and "a" occurs twice under different drugs.
  auto records = std::make_shared<const PgxRecordList>(
      parsePgxTable("drug_rx,gene_symbol,rx_ranking,data_source,research_link\n"
                    "Dx,b,1,CPIC,https://x.test/1\n"
                    "Dx,A,2,FDA,https://x.test/2\n"
                    "Dy,a,3,CPIC,https://x.test/3\n"
                    "Dx,C,4,CPIC,https://x.test/4\n"
                    "Dx,a,5,CPIC,https://x.test/5\n"));
  const auto state = PgxWizardState::initial().copyWith(
      {.explorationPath = PgxExplorationPath::drugs, .drugPath = PgxDrugPath::top250Rx});
  // The filter text "dx" matches whatever the case and leaves out the Dy record, link 3. The
  // records shown are 1, 2, 4 and 5, with the genes b, A, C and a.
  table.update(records, state, false, "dx");
  ui.show(table);
  ui::SortableTable& rows = table.table();
  // Activates the rows from top to bottom and returns the links in that order. The list is emptied
  // first, so each call describes only the order shown at that moment.
  const auto shownLinks = [&] {
    links.clear();
    for (std::size_t row = 0; row < rows.rowCount(); ++row)
      rows.view().row_activated(Gtk::TreePath(std::to_string(row)), *rows.view().get_column(0));
    return links;
  };
  Gtk::Button* gene = rows.view().get_column(2)->get_button();
  ASSERT_TRUE(ui.click(*gene));
  // By character code A is 65, C is 67, a is 97 and b is 98, so the links come as 2, 4, 5, 1. An
  // order that ignored case would put the small a before C.
  EXPECT_EQ(shownLinks(), (std::vector<std::string>{"https://x.test/2", "https://x.test/4",
                                                    "https://x.test/5", "https://x.test/1"}));
  ASSERT_TRUE(ui.click(*gene));
  // The second click on the same header turns the order round: b, a, C, A, which is links 1, 5, 4,
  // 2.
  EXPECT_EQ(shownLinks(), (std::vector<std::string>{"https://x.test/1", "https://x.test/5",
                                                    "https://x.test/4", "https://x.test/2"}));
  EXPECT_EQ(rows.shownText(0, 2), "b");
  EXPECT_TRUE(shown("4 results"));

  // Sorted by rank, then a source chosen: the rows are built again, in the sort's order.
  ASSERT_TRUE(ui.click(*rows.view().get_column(0)->get_button()));
  table.model().toggleSource("CPIC");
  // Records, state and filter are the same as in the first update, so the only differences are the
  // chosen source and the sort. CPIC drops link 2, the FDA record, and ranks 1, 4 and 5 remain in
  // ascending order.
  table.update(records, state, false, "dx");
  EXPECT_EQ(shownLinks(),
            (std::vector<std::string>{"https://x.test/1", "https://x.test/4", "https://x.test/5"}));
}

// Two outcomes of loading, one after the other. A missing table is a state of its own that offers
// support and no retry; a refused request is an error that offers one.
TEST_F(PgxWizardUiTest, AGenomeWithoutATableIsBeingPreparedAndAFailureOffersRetry) {
  files_.files.erase(pgxKey(kGenome));
  open();
  EXPECT_TRUE(shown("Data Being Prepared"));
  EXPECT_TRUE(shown("Contact Support", Role::button));
  EXPECT_FALSE(shown("Retry", Role::button));
  EXPECT_TRUE(shown("Dynamic Search (Legacy)"));
  expectNamedButtons();
  std::cout << "screenshot " << ui.screenshot("pgx_being_prepared.png") << "\n";
  ui.pressKey(GDK_KEY_Return);  // "Contact Support" has the focus
  ui.pumpUntil([&] { return !opened_.empty(); });
  // The subject is percent-encoded, a space becoming %20, so " - " before the genome id reads
  // %20-%20. The id contains only letters, digits and hyphens and appears unchanged.
  EXPECT_EQ(opened_.back(),
            std::string("mailto:help@orvanta.test?subject=PGx%20Data%20Request%20-%20") + kGenome);

  files_.putStatus(pgxKey(kGenome), 403, "Forbidden");
  // A second screen in a new shell, loading through the same context, so it meets the 403 just set
  // for the table.
  auto* screen = open();
  EXPECT_TRUE(shown("Error Loading Data"));
  EXPECT_TRUE(shown("Failed to load PGx data: Exception: HTTP 403 - Forbidden"));
  // The file has to be back before the click, because Retry loads again in the same screen and
  // would otherwise meet the same refusal.
  files_.put(pgxKey(kGenome), seed(pgxKey(kGenome)));
  Gtk::Widget* retry = ui.findByText("Retry", Role::button);
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(ui.click(*retry));
  ui.pumpUntil([&] { return shown("What would you like to explore?"); });
  EXPECT_EQ(screen->model().state().dataError, PgxDataError::none);
}

TEST_F(PgxWizardUiTest, DarkThemeDrawsTheQuestionsOnADarkPage) {
  // Set before the screen is built, so its first styling is already the dark one. TearDown() takes
  // it back.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  auto* screen = open();
  EXPECT_TRUE(shown("What would you like to explore?"));
  GdkRGBA* background = nullptr;
  gtk_style_context_get(screen->get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL,
                        "background-color", &background, nullptr);
  Gdk::RGBA page(background, true);
  // Each colour channel runs from 0 to 1, so the sum runs from 0 for black to 3 for white, and 1.5
  // is the middle. A page at 0.2 per channel gives 0.6 and passes.
  EXPECT_LT(page.get_red() + page.get_green() + page.get_blue(), 1.5);
  auto* heading = ui.findByName("pgx-question-heading");
  ASSERT_NE(heading, nullptr);
  // The text must lie on the other side of the same middle value. Together the two checks rule out
  // dark text left on a dark page.
  const Gdk::RGBA text = heading->get_style_context()->get_color();
  EXPECT_GT(text.get_red() + text.get_green() + text.get_blue(), 1.5);
  std::cout << "screenshot " << ui.screenshot("pgx_first_question_dark.png") << "\n";
}

// The drug search opened by name; returns its type-ahead.
PgxDrugTypeAhead* openDrugSearch(PgxWizardScreen& screen, UiHarness& ui) {
  // The path comes first, because searching by name is a choice within the drugs path. The result
  // is null if no widget of that name and type turns up, so callers assert on it before use.
  screen.model().navigateToPath(PgxExplorationPath::drugs);
  screen.model().selectDrugPath(PgxDrugPath::searchByName);
  ui.pumpUntil([&] { return ui.findByName("pgx-drug-type-ahead") != nullptr; });
  return dynamic_cast<PgxDrugTypeAhead*>(ui.findByName("pgx-drug-type-ahead"));
}

// The widget's allocated size placed at its position in the window, so that widgets from different
// containers can be compared directly.
Gdk::Rectangle inWindow(Gtk::Widget& widget, UiHarness& ui) {
  int x = 0, y = 0;
  EXPECT_TRUE(widget.translate_coordinates(ui.window(), 0, 0, x, y));
  return {x, y, widget.get_allocated_width(), widget.get_allocated_height()};
}

// The suggestions used to open over the line below the field; now they take their room in the
// column, between the field and that line, at every width.
TEST_F(PgxWizardUiTest, TheSuggestionsLeaveTheDrugCountLineInSight) {
  auto* screen = open();
  PgxDrugTypeAhead* typeAhead = openDrugSearch(*screen, ui);
  ASSERT_NE(typeAhead, nullptr);
  ui.type(typeAhead->field(), "war");
  ui.pumpUntil([&] { return typeAhead->suggestionsShown() && shown("Warfarin"); });
  // From the harness's own width down to a narrow window, where the column has the least room. The
  // suggestions stay open while the window is resized.
  for (const int width : {1000, 700, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui.resize(width, 760));
    ui.settle();
    Gtk::Widget* count = ui.findByText("13 drugs available");
    ASSERT_NE(count, nullptr);
    const Gdk::Rectangle line = inWindow(*count, ui);
    const Gdk::Rectangle field = inWindow(typeAhead->field(), ui);
    const Gdk::Rectangle list = inWindow(typeAhead->suggestions(), ui);
    EXPECT_FALSE(list.intersects(line)) << "list ends at " << list.get_y() + list.get_height()
                                        << ", the line starts at " << line.get_y();
    // Top plus height is the bottom edge, so these two checks fix the order from top to bottom as
    // field, list, count line. Edges that touch are allowed, overlapping ones are not.
    EXPECT_LE(field.get_y() + field.get_height(), list.get_y());
    EXPECT_LE(list.get_y() + list.get_height(), line.get_y());
    // The list spans the field's width, so the names have their room.
    EXPECT_GE(list.get_width(), field.get_width() - 2);
    ui.screenshot("pgx_drug_suggestions_" + std::to_string(width) + ".png");
  }
}

TEST_F(PgxWizardUiTest, TheSuggestionsWorkByKeyboardAndAreNamedForAScreenReader) {
  auto* screen = open();
  PgxDrugTypeAhead* typeAhead = openDrugSearch(*screen, ui);
  ASSERT_NE(typeAhead, nullptr);
  // The expected options come from the same index that the wizard searches, not from a fixed list.
  // At least two are needed, since the test moves to the second row and chooses it.
  const auto options = screen->model().data().indexes().searchDrugs("in");
  ASSERT_GE(options.size(), 2u);
  ui.type(typeAhead->field(), "in");
  ui.pumpUntil([&] { return typeAhead->suggestionsShown(); });
  ui.settle();

  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "list box", "Drug suggestions"));
  // The name is compared only up to "gene", so the same prefix fits "1 gene" and "2 genes".
  const std::string firstName =
      options[0].name + ", " + std::to_string(options[0].geneCount) + " gene";
  EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [&](const auto& node) {
    return node.role == "list item" && node.name.rfind(firstName, 0) == 0;
  })) << firstName;

  Gtk::ListBox& list = typeAhead->suggestions();
  // The row lookup returns null past the last row, which ends the loop. If no row has the focus
  // the answer is -1, and the steps below then expect the focus to be in the field.
  const auto focusedRow = [&]() -> int {
    for (int i = 0; Gtk::ListBoxRow* row = list.get_row_at_index(i); ++i) {
      if (row->has_focus())
        return i;
    }
    return -1;
  };
  // Down from the field into the list and along it, Up back to the field.
  struct Step {
    guint key;
    int row;  // focused row after the key; -1: the field has the focus
  };
  // The rows run 0, 1, 0, field, 0. The final Down is there so that the Escape below is pressed
  // from inside the list and not from the field.
  for (const Step& step : {Step{GDK_KEY_Down, 0}, Step{GDK_KEY_Down, 1}, Step{GDK_KEY_Up, 0},
                           Step{GDK_KEY_Up, -1}, Step{GDK_KEY_Down, 0}}) {
    ui.pressKey(step.key);
    EXPECT_EQ(focusedRow(), step.row) << gdk_keyval_name(step.key);
    EXPECT_EQ(typeAhead->field().has_focus(), step.row == -1) << gdk_keyval_name(step.key);
  }
  // Escape in the list closes it and gives the field back its focus and its text.
  ui.pressKey(GDK_KEY_Escape);
  EXPECT_FALSE(typeAhead->suggestionsShown());
  EXPECT_TRUE(typeAhead->field().has_focus());
  EXPECT_EQ(typeAhead->field().get_text(), "in");
  // Escape was spent on closing the list, so the wizard is still open above the home page.
  EXPECT_EQ(shell_->navigator().depth(), 2u);

  // Typing opens it again; Return on the second row chooses that drug.
  ui.pressKey(GDK_KEY_n);
  ui.pressKey(GDK_KEY_BackSpace);
  ASSERT_EQ(typeAhead->field().get_text(), "in");
  ui.pumpUntil([&] { return typeAhead->suggestionsShown(); });
  ui.pressKey(GDK_KEY_Down);
  ui.pressKey(GDK_KEY_Down);
  ASSERT_EQ(focusedRow(), 1);
  std::cout << "screenshot " << ui.screenshot("pgx_drug_suggestions_keyboard.png") << "\n";
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("pgx-results") != nullptr; });
  // The last crumb is the chosen drug. It must be the second option, which shows that Return used
  // the focused row and not the first suggestion, as it does from the field.
  EXPECT_EQ(screen->model().state().wizard.breadcrumbs().back(), options[1].name);
}

TEST_F(PgxWizardUiTest, AnEmptyDrugFieldShowsNoSuggestions) {
  auto* screen = open();
  PgxDrugTypeAhead* typeAhead = openDrugSearch(*screen, ui);
  ASSERT_NE(typeAhead, nullptr);
  EXPECT_FALSE(typeAhead->suggestionsShown());
  ui.type(typeAhead->field(), "w");
  ui.pumpUntil([&] { return typeAhead->suggestionsShown(); });
  ui.pressKey(GDK_KEY_BackSpace);
  // Checked straight after the key with no waiting: an emptied field closes its list at once and
  // does not wait for the typing delay.
  EXPECT_FALSE(typeAhead->suggestionsShown());
  // Waits 200 ms longer than the typing delay, so that a search still pending from the deleted
  // letter would have had time to open the list again.
  ui.pump(std::chrono::milliseconds(PgxDrugTypeAhead::kDebounceMs + 200));
  EXPECT_FALSE(typeAhead->suggestionsShown());
}

TEST_F(PgxWizardUiTest, LayoutOfTheDrugSearchWithItsSuggestions) {
  auto* screen = open();
  screen->model().navigateToPath(PgxExplorationPath::drugs);
  screen->model().selectDrugPath(PgxDrugPath::searchByName);
  ui.pumpUntil([&] { return ui.findByName("pgx-drug-field") != nullptr; });
  ui.type(*ui.findByName("pgx-drug-field"), "war");
  ui.pumpUntil([&] { return shown("Warfarin"); });
  // The audit comes after a suggestion is visible, so it covers the page with the list open and
  // taking up room.
  ui.auditLayout();
}

// The question cards draw their icon on a tint of its own colour: orange read there at 1.96:1.
TEST_F(PgxWizardUiTest, LayoutOfTheQuestionCards) {
  auto* screen = open();
  // Audited twice, once for the first question and once for the alert question, as each has cards
  // of its own. Waiting for a card's text makes sure the right page is measured.
  ui.pumpUntil([&] { return shown("Alerts"); });
  ui.auditLayout();
  screen->model().navigateToPath(PgxExplorationPath::alerts);
  ui.pumpUntil([&] { return shown("Check a Condition"); });
  ui.auditLayout();
}

}  // namespace
}  // namespace ov
