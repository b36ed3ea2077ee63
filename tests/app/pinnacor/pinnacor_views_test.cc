// The Pinnacor screen in a real window: the accordion first, the table with its coloured cells
// and its sort kept across views, the details dialog, and the PDF from the name prompt to two
// saved files; each driven by keyboard at least once and read through its accessible tree.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <regex>

#include "app/pinnacor/pinnacor_report_screen.h"
#include "app/trait_reports/pdf/pdf_export_flow.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/install_paths.h"
#include "tests/app/pinnacor/pinnacor_test_rows.h"
#include "tests/support/label_lines.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_harness.h"
#include "ui/navigator.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using test::Role;
using test::UiHarness;
using AccessibleNode = UiHarness::AccessibleNode;

// Comparing the whole list with an empty one, rather than only its size, makes a failure print the
// entries for the controls that lack a name.
void expectNamedControls(const std::vector<AccessibleNode>& nodes) {
  EXPECT_EQ(UiHarness::unnamedControls(nodes), std::vector<std::string>{});
}

// Member order matters here: async_ is built from prefs_, reports_ from async_, and ui comes after
// all of them, so the window harness is destroyed before the backend, fonts and assets its screen
// was given. Each test gets a fresh set, including its own empty download folder.
class PinnacorViewsTest : public ::testing::Test {
 protected:
  // Runs once, before the first fixture object exists, because the fixture's ui member is
  // constructed ahead of any test body and needs the toolkit by then.
  static void SetUpTestSuite() { ui::initToolkit(); }

  // Builds the screen inside a Shell, shows it and pumps the main loop until the opening fetch is
  // over. Whatever the backend should answer has to be set up before this call, since the fetch
  // runs inside it. The returned pointer is the same as screen_.
  PinnacorReportScreen* open(const std::string& accountType = "Microarray") {
    TraitReportContext context{backend_, reports_, {}};
    context.pdfKit.emplace(TraitPdfKit{fonts_, assets_, "www.orvanta.example", "help@x.test"});
    // Downloads and application data share the one temporary folder and there is no documents
    // folder, so a saved PDF can only be expected there. The second part stands where a file
    // opener goes: it records the path and finishes at once, so no viewer starts and tests can
    // count the saves.
    context.delivery = {
        {.downloads = downloads_.path(), .documents = {}, .appData = downloads_.path()},
        [this](std::filesystem::path file) -> async::Task<void> {
          openedFiles_.push_back(file);
          co_return;
        }};
    // A managed widget belongs to the container it is added to, so screen_ is a plain pointer that
    // must not be deleted and is good only while the Shell lives.
    screen_ = Gtk::make_managed<PinnacorReportScreen>(test::kPinnacorGenome, accountType,
                                                      std::move(context));
    ui.show(*Gtk::make_managed<ui::Shell>(*screen_));
    ui.pumpUntil([&] { return !screen_->controller().state().openingFetch; });
    ui.settle();
    return screen_;
  }

  // Finds buttons that are told apart by their tooltip, such as the view switch in the title bar.
  // The first match wins, and nullptr means no such button is shown, which the empty-table test
  // relies on.
  Gtk::Widget* withTooltip(const std::string& tooltip) {
    for (Gtk::Widget* w : ui.findAll({.role = Role::button}))
      if (w->get_tooltip_text() == tooltip)
        return w;
    return nullptr;
  }

  // Looks an accordion entry up by its full accessible name, made of gene and phenotype, as in
  // "ACTN3: one copy". Matching that name also proves that a screen reader is given both parts.
  // The result is nullptr when no expander carries exactly this name.
  Gtk::Expander* entry(const std::string& accessibleName) {
    for (Gtk::Widget* w : ui.findAll({}))
      if (auto* e = dynamic_cast<Gtk::Expander*>(w);
          e != nullptr && e->get_accessible()->get_name() == accessibleName)
        return e;
    return nullptr;
  }

  pdf::FontProvider fonts_{assets::programAssetsDir() / "fonts"};
  assets::AssetBundle assets_{assets::programAssetsDir()};
  testing::TempDir downloads_;
  std::vector<std::filesystem::path> openedFiles_;
  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
  test::FakeTraitBackend backend_;
  UiHarness ui{1000, 900};
  PinnacorReportScreen* screen_ = nullptr;
};

TEST_F(PinnacorViewsTest, AccordionThenTableWithColoursSortAndDetails) {
  test::completedPinnacor(backend_, test::kPinnacorRows);
  open("Microarray");
  // open() waits only for the opening fetch, so the four parsed rows are awaited separately before
  // any of them is looked up.
  ui.pumpUntil([&] { return screen_->data().rows().size() == 4; });
  ui.settle();
  EXPECT_NE(ui.findByText("Pinnacor Report"), nullptr);
  // The request is already completed, so the card that would start a new one must be gone.
  EXPECT_EQ(ui.findByText("Create my Pinnacor Panel", Role::button), nullptr);
  EXPECT_NE(ui.findByText("Generate Pinnacor PDF Report"), nullptr);

  // The accordion comes first, green rows first; a row without a gene is "Unknown".
  ASSERT_TRUE(screen_->accordionView());
  ASSERT_EQ(screen_->accordion().entryCount(), 4u);
  EXPECT_NE(entry("Unknown: two copies"), nullptr);
  // The row holds "18,3%" with a decimal comma; the screen shows it with a point.
  EXPECT_NE(ui.findByText("Prevalence: 18.3%"), nullptr);
  Gtk::Expander* actn3 = entry("ACTN3: one copy");
  ASSERT_NE(actn3, nullptr);
  actn3->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  // The Return key expands the focused entry, and the button in its body is the sign that the body
  // is now there to be searched.
  ui.pumpUntil([&] { return ui.findByText("View Full Details") != nullptr; });
  EXPECT_NE(ui.findByText("Creatine"), nullptr);
  EXPECT_NE(ui.findByText("18.3%"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("pinnacor_accordion.png") << "\n";
  auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Generate Pinnacor PDF Report"));
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Switch to Table View"));
  expectNamedControls(nodes);

  // The details of ACTN3: every card it has texts for, technical details collapsed.
  auto* fullDetails = dynamic_cast<Gtk::Button*>(ui.findByName("view-full-details"));
  ASSERT_NE(fullDetails, nullptr);
  fullDetails->clicked();  // the button may lie below the window's fold
  ui.pumpUntil([&] { return ui.findByName("pinnacor-details-dialog") != nullptr; });
  // Each of these cards except "Your Result" has its own text in the ACTN3 row. Printing the title
  // on failure tells which card is missing, as the loop itself does not stop.
  for (const char* title :
       {"Gene Function", "Biochemical Consequence", "Your Result", "What This Means",
        "Potential Applications", "Real-World Analogy", "Research Citation", "Supplements",
        "Weakness Considerations", "Ethnicity/Region"})
    EXPECT_NE(ui.findByText(title), nullptr) << title;
  // ACTN3 has the alleles C/T and the effect allele T, thus one copy, which is the heterozygous
  // case.
  EXPECT_NE(ui.findByText("Heterozygous"), nullptr);
  auto* technical = dynamic_cast<Gtk::Expander*>(ui.findByName("technical-details"));
  ASSERT_NE(technical, nullptr);
  EXPECT_FALSE(technical->get_expanded());
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("pinnacor_details.png") << "\n";
  nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Close"));
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return ui.findByName("pinnacor-details-dialog") == nullptr; });

  // The table by keyboard from the title bar: phenotype order, colours on alleles and phenotype.
  Gtk::Widget* toTable = withTooltip("Switch to Table View");
  // The lookup is checked first because the next line uses the pointer.
  ASSERT_NE(toTable, nullptr);
  toTable->grab_focus();
  ui.pressKey(GDK_KEY_space);
  ui.pumpUntil([&] { return !screen_->accordionView(); });
  ui.settle();
  ui::SortableTable& table = screen_->table();
  ASSERT_EQ(table.rowCount(), 4u);
  // Each line holds gene, alleles, phenotype and fill, in ascending phenotype order. That order is
  // not alphabetical: "Absent" comes after "one copy" and "two copies". FTO has T/T and effect
  // allele A, so no copy and "Absent"; the row without a gene has A/A and A, so two copies. The
  // missing gene reads "N/A" here but "Unknown" in the accordion.
  const std::vector<std::array<std::string, 4>> expected = {
      {"ACTN3", "C | T", "one copy", "#FFF9C4"},
      {"N/A", "A | A", "two copies", "#C8E6C9"},
      {"FTO", "T | T", "Absent", "#E1F5FE"},
      {"CYP1A2", "NA", "Need WGS data", "#EEEEEE"}};
  for (std::size_t r = 0; r < expected.size(); ++r) {
    EXPECT_EQ(table.shownText(r, 0), expected[r][0]);
    EXPECT_EQ(table.shownText(r, 1), expected[r][1]);
    EXPECT_EQ(table.shownText(r, 2), expected[r][2]);
    // Alleles and phenotype share one fill per row, while the gene column has none, which reads as
    // an empty string.
    EXPECT_EQ(table.shownFill(r, 2), expected[r][3]);
    EXPECT_EQ(table.shownFill(r, 1), expected[r][3]);
    EXPECT_EQ(table.shownFill(r, 0), "");
  }
  ASSERT_TRUE(table.sort().has_value());
  // Column 2 is the phenotype, and true means ascending; this is the sort the table starts with.
  EXPECT_EQ(*table.sort(), (ui::TableSort{2, true}));
  std::cout << "screenshot " << ui.screenshot("pinnacor_table.png") << "\n";

  // Phenotype again: descending; the order survives a trip to the accordion and back.
  ASSERT_TRUE(ui.click(*table.view().get_column(2)->get_button()));
  // The sort direction is kept in the screen's data and not only in the table header, so that is
  // what the wait looks at. Reversed, the last row of the list above, CYP1A2, becomes the first.
  ui.pumpUntil([&] { return !screen_->data().sortAscending(); });
  EXPECT_EQ(table.shownText(0, 0), "CYP1A2");
  // The switch carries the tooltip of the view it leads to, so it has to be looked up anew after
  // each change of view.
  ASSERT_TRUE(ui.click(*withTooltip("Switch to Accordion View")));
  ui.pumpUntil([&] { return screen_->accordionView(); });
  EXPECT_NE(entry("Unknown: two copies"), nullptr);
  ASSERT_TRUE(ui.click(*withTooltip("Switch to Table View")));
  ui.pumpUntil([&] { return !screen_->accordionView(); });
  // Both the header's sort and the first row are compared, since a rebuilt table could restore one
  // without the other.
  EXPECT_EQ(*table.sort(), (ui::TableSort{2, false}));
  EXPECT_EQ(table.shownText(0, 0), "CYP1A2");
  // The column of actions does not sort.
  EXPECT_FALSE(table.view().get_column(3)->get_clickable());

  // Enter on a row opens its details: a row without its texts has only the two cards.
  table.view().grab_focus();
  // Path "0" is the first row as shown, which under the descending sort is CYP1A2 and not the
  // first row of the data.
  table.view().set_cursor(Gtk::TreePath("0"));
  // The key press goes to whatever has the focus, so Return must wait until the table really has
  // it.
  ui.pumpUntil([&] { return table.view().is_focus(); });
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("pinnacor-details-dialog") != nullptr; });
  EXPECT_NE(ui.findByText("CYP1A2"), nullptr);
  // The CYP1A2 row has neither an "Ability Explanation" nor "Supplements", and a card without text
  // is left out instead of being shown empty.
  EXPECT_EQ(ui.findByText("What This Means"), nullptr);
  EXPECT_EQ(ui.findByText("Supplements"), nullptr);
  auto* details = dynamic_cast<Gtk::Expander*>(ui.findByName("technical-details"));
  ASSERT_NE(details, nullptr);
  details->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return details->get_expanded(); });
  ui.settle();
  EXPECT_EQ(ui.findAll({.text = "N/A"}).size(), 3u);  // zygosity, no chrom, no Mutation
  EXPECT_NE(ui.findByText("rs762551"), nullptr);
  ui.pressKey(GDK_KEY_Escape);
}

TEST_F(PinnacorViewsTest, AccordionTitlesAndThePhenotypeChipWrapBetweenWordsAtEveryWidth) {
  const std::string phenotype = "Mixed sprint and endurance muscle fibre profile";
  // The long phenotype is spliced in as the heterozygous text. With C/T and effect allele T the
  // row has one copy, so this is the text that becomes its phenotype.
  test::completedPinnacor(backend_,
                          R"([{"Gene":"ACTN3","rsid":"rs1815739","ALLELES":"C/T","Allele":"T",
        "Category":"Muscle","Worldwide Prevalence":"18,3%","Gene Function":"Builds fast fibres",
        "Heterozygous Effect":")" +
                              phenotype + R"(","Homozygous Effect":"two copies"}])");
  open("Microarray");
  ui.pumpUntil([&] { return screen_->data().rows().size() == 1; });
  ui.settle();
  Gtk::Expander* actn3 = entry("ACTN3: " + phenotype);
  ASSERT_NE(actn3, nullptr);
  // The body must be open, because its position is compared with the title's below.
  actn3->set_expanded(true);
  // The same expanded entry is measured wide and then narrow, so the second pass also covers a
  // title that has to be laid out again.
  for (const int width : {1000, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui.resize(width, 900));
    ui.settle();
    Gtk::Widget* title = actn3->get_label_widget();
    ASSERT_NE(title, nullptr);
    int titleX = 0, titleY = 0, bodyX = 0, bodyY = 0;
    // Both positions are converted to window coordinates, as each widget otherwise counts from its
    // own origin and the two could not be compared.
    ASSERT_TRUE(title->translate_coordinates(ui.window(), 0, 0, titleX, titleY));
    ASSERT_NE(actn3->get_child(), nullptr);
    ASSERT_TRUE(actn3->get_child()->translate_coordinates(ui.window(), 0, 0, bodyX, bodyY));
    // The title's lower edge may touch the body's upper edge but not pass it: a title at 100 that
    // is 60 high needs a body at 160 or below.
    EXPECT_LE(titleY + title->get_allocated_height(), bodyY) << "the title runs into its body";
    std::vector<std::string> shown;
    for (Gtk::Widget* w : ui.findAll({.role = Role::label})) {
      auto* label = dynamic_cast<Gtk::Label*>(w);
      // In GTK, is_ancestor(*title) asks whether the label lies inside the title, so this keeps
      // the title's own labels and skips the rest of the window.
      if (label == nullptr || !label->is_ancestor(*title))
        continue;
      shown.push_back(label->get_text());
      EXPECT_GT(label->get_allocated_height(), 0) << label->get_text();
      EXPECT_FALSE(test::labelLines(*label).brokenInWord) << label->get_text();
      // One line per label is required at the wide size only; at 360 a label may wrap, as long as
      // no word is split.
      if (width == 1000) {
        EXPECT_EQ(test::labelLines(*label).lines, 1) << label->get_text();
      }
    }
    // This fixes the texts and the order in which they are found, and also makes sure that the
    // checks in the loop ran on three labels and not on none.
    EXPECT_EQ(shown, (std::vector<std::string>{phenotype, "Prevalence: 18.3%", "ACTN3"}));
  }
  // The window is still 360 wide here, so the audit covers the narrow layout.
  ui.auditLayout();

  // The details dialog's phenotype chip: the whole phenotype on one line where it fits.
  ASSERT_TRUE(ui.resize(1000, 900));
  ui.settle();
  auto* fullDetails = dynamic_cast<Gtk::Button*>(ui.findByName("view-full-details"));
  ASSERT_NE(fullDetails, nullptr);
  fullDetails->clicked();
  ui.pumpUntil([&] { return ui.findByName("phenotype-chip") != nullptr; });
  ui.settle();
  auto* chip = dynamic_cast<Gtk::Box*>(ui.findByName("phenotype-chip"));
  ASSERT_NE(chip, nullptr);
  // The label has to be the chip's first child for this to find it.
  auto* chipText = dynamic_cast<Gtk::Label*>(chip->get_children().front());
  ASSERT_NE(chipText, nullptr);
  EXPECT_EQ(test::labelLines(*chipText).lines, 1);
  std::cout << "screenshot " << ui.screenshot("pinnacor_details_chip.png") << "\n";
  // The dialog is closed before the window shrinks, so that the last screenshot is of the
  // accordion.
  ui.pressKey(GDK_KEY_Escape);
  ASSERT_TRUE(ui.resize(360, 900));
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("pinnacor_accordion_360.png") << "\n";
}

TEST_F(PinnacorViewsTest, PdfPromptCancelThenPreviewAndTwoSaves) {
  test::completedPinnacor(backend_, test::kPinnacorRows);
  open("WGS");
  ui.pumpUntil([&] { return screen_->data().rows().size() == 4; });
  ui.settle();
  auto* navigator = ui::Navigator::of(*screen_);
  ASSERT_NE(navigator, nullptr);
  // The depth before the prompt is the reference for showing that cancelling pushes no page.
  const std::size_t depth = navigator->depth();
  Gtk::Button& button = screen_->pdfButton();

  // Cancel: no PDF, the button stays enabled.
  button.grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByText("Personalize Your PDF") != nullptr; });
  EXPECT_NE(ui.findByText("Enter your name (optional)"), nullptr);
  std::cout << "screenshot " << ui.screenshot("pinnacor_name_prompt.png") << "\n";
  ASSERT_TRUE(ui.click(*ui.findByText("Cancel", Role::button)));
  ui.pumpUntil([&] { return ui.findByName("nickname-dialog") == nullptr; });
  // Settling after the dialog has gone gives a page that was pushed by mistake time to appear
  // before the depth is compared.
  ui.settle();
  EXPECT_EQ(navigator->depth(), depth);
  EXPECT_TRUE(button.get_sensitive());
  EXPECT_FALSE(screen_->pdfExport()->generating());

  // "Generate PDF" with an empty field: "Pinnacor Report" is printed; the button waits.
  ASSERT_TRUE(ui.click(button));
  ui.pumpUntil([&] { return ui.findByText("Generate PDF", Role::button) != nullptr; });
  ASSERT_TRUE(ui.click(*ui.findByText("Generate PDF", Role::button)));
  // The preview page's arrival marks the end of PDF generation, so the wait is for the page's type
  // and not for a text on it.
  ui.pumpUntil([&] { return ui.findFirst<PdfPreviewPage>() != nullptr; });
  EXPECT_EQ(screen_->pdfExport()->nickname(), "Pinnacor Report");
  // The export counts as running for as long as the preview is open, so a second one cannot be
  // started from the screen below.
  EXPECT_FALSE(button.get_sensitive());
  EXPECT_NE(ui.findByText("Pinnacor PDF Preview"), nullptr);
  auto* page = ui.findFirst<PdfPreviewPage>();
  EXPECT_GE(page->preview().pageCount(), 3);
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Save PDF"));
  expectNamedControls(nodes);
  std::cout << "screenshot " << ui.screenshot("pinnacor_pdf_preview.png") << "\n";

  // Two saves, two files named by the time.
  ASSERT_TRUE(ui.click(*page->preview().saveButton()));
  ui.pumpUntil([&] { return openedFiles_.size() == 1; });
  // Only the start of the message is compared, because the path after it changes with every run.
  ui.pumpUntil([&] {
    for (Gtk::Widget* w : ui.findAll({}))
      if (UiHarness::textOf(*w).rfind("PDF saved to: ", 0) == 0)
        return true;
    return false;
  });
  // The first save was clicked; the second goes through the keyboard.
  page->preview().saveButton()->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return openedFiles_.size() == 2; });
  EXPECT_NE(openedFiles_[0], openedFiles_[1]);
  // The stamp has thirteen digits, as milliseconds since 1970 do. The optional " (2)" allows for
  // both saves falling on the same stamp, where the names must still differ.
  const std::regex name(R"(Orvanta_Pinnacor_\d{13}( \(2\))?\.pdf)");
  for (const auto& file : openedFiles_) {
    EXPECT_EQ(file.parent_path(), downloads_.path());
    EXPECT_TRUE(std::regex_match(file.filename().string(), name)) << file;
    // A size above 1000 bytes rules out a file that was created but left empty.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
  }
  // Leaving the preview is what ends the export: the button comes back and the nickname is
  // dropped, so it does not carry over to the next PDF.
  navigator->pop();
  ui.pumpUntil([&] { return !screen_->pdfExport()->generating(); });
  EXPECT_TRUE(button.get_sensitive());
  EXPECT_FALSE(screen_->pdfExport()->nickname().has_value());
}

TEST_F(PinnacorViewsTest, AnEmptyTableShowsNoPdfButtonSwitchOrRows) {
  test::completedPinnacor(backend_, "[]");
  open();
  // No row will ever arrive, so there is no row count to wait for; the end of the controller's
  // work is awaited instead.
  ui.pumpUntil([&] { return !screen_->controller().state().busy; });
  ui.settle();
  EXPECT_EQ(ui.findByText("Generate Pinnacor PDF Report"), nullptr);
  EXPECT_EQ(withTooltip("Switch to Table View"), nullptr);
  EXPECT_EQ(ui.findByName("pinnacor-rows"), nullptr);
}

TEST_F(PinnacorViewsTest, ANewReportShowsTheRequestCard) {
  // Nothing was put into the backend, so the opening fetch finds no request and the card for
  // making one is shown.
  open("WGS");
  EXPECT_NE(ui.findByText("Pinnacor Panel"), nullptr);
  EXPECT_NE(ui.findByText("WGS report processing may take 12–48 hours due to Deep Archive "
                          "retrieval."),
            nullptr);
  Gtk::Widget* create = ui.findByText("Create my Pinnacor Panel", Role::button);
  ASSERT_NE(create, nullptr);
  create->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return screen_->controller().inProgressHere(); });
  ui.settle();
  // One key press must lead to exactly one create call, and its first part is the report type.
  ASSERT_EQ(backend_.creates.size(), 1u);
  EXPECT_EQ(backend_.creates[0].first, "pinnacor");
  EXPECT_NE(ui.findByText("Report Status: pending"), nullptr);
  std::cout << "screenshot " << ui.screenshot("pinnacor_request_pending.png") << "\n";
}

TEST_F(PinnacorViewsTest, LayoutOfTheAccordionWithAnEntryOpen) {
  test::completedPinnacor(backend_, test::kPinnacorRows);
  open("Microarray");
  ui.pumpUntil([&] { return screen_->data().rows().size() == 4; });
  Gtk::Expander* actn3 = entry("ACTN3: one copy");
  ASSERT_NE(actn3, nullptr);
  // The audit needs the entry open, so that the body's widgets are measured as well.
  actn3->set_expanded(true);
  ui.settle();
  ui.auditLayout();
}

}  // namespace
}  // namespace ov
