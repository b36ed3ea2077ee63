/*
 * Drives both critical panels as real GTK widgets and checks what they show: headlines, cards,
 * links, accessible names and failures. Each fixture supplies make(), through which the shared
 * host builds a view from a report and a search query when show() is called. The fixture holds the
 * view state outside the view, so a test can open cards beforehand and read the state after a tap
 * or key press. The last test uses the whole report screen instead, where an error thrown during
 * building ends in a failure card.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/togglebutton.h>

#include "app/genome_explorer/genome_link_button.h"
#include "app/genome_explorer/genome_links.h"
#include "app/legacy_reports/legacy_report_screen.h"
#include "app/legacy_reports/panels/critical_view.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "tests/app/legacy_screen/fake_report_source.h"
#include "tests/support/report_view_host.h"
#include "ui/shell.h"

namespace ov {
namespace {

using json::Json;
using test::UiHarness;

Json snp(const std::string& rsid, const std::string& zygosity, const std::string& condition,
         const std::string& gene = "G", const std::string& genotype = "AG") {
  return {{"rsid", rsid},
          {"gene", gene},
          {"genotype", genotype},
          {"zygosity", zygosity},
          {"condition", condition}};
}

// The default extra is a null value, and then the report gets no summary at all, which is a
// different input from a summary with an empty extra block.
LegacyReport report(const std::string& panel, const Json& rows, const Json& extra = {}) {
  Json doc{{"schema", LegacyReport::kSchema},
           {"panel", panel},
           {"sections", Json::array({{{"id", "critical"}, {"rows", rows}}})}};
  if (!extra.is_null())
    doc["summary"] = {{"extra", extra}};
  return LegacyReport::fromJson(doc);
}

// Pips have no name to search by here, so every widget is listed and those of the right type are
// kept, in the order findAll returns them.
std::vector<AllelePips*> pipsOf(UiHarness& ui) {
  std::vector<AllelePips*> pips;
  for (Gtk::Widget* w : ui.findAll({}))
    if (auto* p = dynamic_cast<AllelePips*>(w))
      pips.push_back(p);
  return pips;
}

class BasicFixture : public test::PanelViewHost {
 public:
  BasicFixture() : PanelViewHost(1100, 900) {}
  // Counts condition cards, not variants; the rows inside an open card are named critical-snp.
  int cards() { return static_cast<int>(ui_.findAll({.name = "critical-condition"}).size()); }
  std::shared_ptr<CriticalBasicViewState> state_ = std::make_shared<CriticalBasicViewState>();

 protected:
  Gtk::Widget& make(const LegacyReport& r, const ReportQuery& q) override {
    // A managed widget belongs to the container it is placed in, so the reference returned here
    // must not be deleted by the caller.
    return *Gtk::manage(new CriticalBasicReportView(r, q, launcher_.launcher, state_));
  }
};

class WgsFixture : public test::PanelViewHost {
 public:
  WgsFixture() : PanelViewHost(1100, 900) {}
  std::shared_ptr<CriticalWgsViewState> state_ = std::make_shared<CriticalWgsViewState>();
  // Stands in for the configured article address, so the view can build its PMID links without any
  // settings.
  PubmedAddress pubmed_ = [](const std::string& id) {
    return "https://pubmed.example.org/" + id + "/";
  };

 protected:
  Gtk::Widget& make(const LegacyReport& r, const ReportQuery& q) override {
    return *Gtk::manage(new CriticalWgsReportView(r, q, launcher_.launcher, pubmed_, state_));
  }
};

TEST(CriticalBasicViewTest, HeadlinesCountConditionsOfTheWholeReport) {
  // 60 rows: one hemochromatosis and one common variant, no rare condition.
  Json rows = Json::array({snp("rs1800562", "het", "Hemochromatosis", "HFE"),
                           snp("rs1805124", "het", "Brugada", "SCN5A")});
  // The remainders spread 58 typical rows over four conditions and three genes. With the two rows
  // above, that makes 60 locations, 4 + 2 = 6 conditions and 3 + 2 = 5 genes, the numbers the
  // headline must show.
  for (int i = 0; i < 58; ++i)
    rows.push_back(snp("rs140598", "favorable_hom", "Cond " + std::to_string(i % 4),
                       "GENE" + std::to_string(i % 3)));
  BasicFixture f;
  f.show(report("critical_basic", rows));
  EXPECT_TRUE(f.hasText("No rare variants found in the 60 locations checked"));
  EXPECT_TRUE(
      f.hasText("60 locations in 5 genes linked to 6 serious, often actionable conditions"));
  EXPECT_EQ(f.cards(), 6);
  EXPECT_EQ(f.ui_.findByName("critical-confirm"), nullptr);

  // Three rows carry a rare variant, but they belong to only two conditions, A and B, so the
  // headline says 2. C has no readable row and adds nothing.
  Json two = Json::array({snp("rs140598", "het", "A"), snp("rs999", "het", "A"),
                          snp("rs999", "unfavorable_hom", "B"), snp("rs999", "no_call", "C")});
  BasicFixture g;
  g.show(report("critical_basic", two));
  EXPECT_TRUE(g.hasText("2 rare variants to discuss with a doctor"));
  // A search lists the matching condition open, with all its rows; the summary stays.
  g.show(report("critical_basic", two), "rs140598");
  EXPECT_TRUE(g.hasText("2 rare variants to discuss with a doctor"));
  EXPECT_EQ(g.cards(), 1);
  // Only one of A's rows has the rsid searched for; the other is listed too, because a search
  // selects whole conditions.
  EXPECT_EQ(g.ui_.findAll({.name = "critical-snp"}).size(), 2u);
  EXPECT_NE(g.ui_.findByName("critical-confirm"), nullptr);
  g.screenshot("critical_basic_view_search.png");
}

TEST(CriticalBasicViewTest, HemizygousRowHfeReadingAndSources) {
  Json male = snp("rs1800321", "unfavorable_hemi", "Fabry", "GLA", "A");
  // Only the middle entry becomes a button: the first is a bare number and the last has a scheme
  // but no host. Numbering counts the buttons, not the entries, so it is "Source 1".
  male["paperReferences"] = Json::array({"12345678", "https://example.org/paper", "http://"});
  male["phenotype"] = "Kidney";
  Json rows = Json::array({male, snp("rs1800562*", "het", "Hemochromatosis", "HFE"),
                           snp("rs1799945", "het", "Hemochromatosis", "HFE")});
  BasicFixture f;
  // The set is keyed by condition name and must be filled before show(), so that the view is built
  // with both cards open and their rows can be found.
  f.state_->expanded = {"Fabry", "Hemochromatosis"};
  f.show(report("critical_basic", rows));
  EXPECT_TRUE(f.hasText("Your genotype A (one copy: X chromosome in males) · the variant"));
  EXPECT_TRUE(f.hasText("Variant allele G: found on about 22% of X chromosomes (gnomAD)"));
  EXPECT_TRUE(f.hasText("GLA · 1 of 1 location read"));
  EXPECT_TRUE(f.hasText("rs1800562 · imputed"));
  // The male's single X chromosome makes the total 1, hence "1 of 1" and not "1 of 2". The other
  // rows have pips as well, so one match among them is enough.
  bool onePipOfOne = false;
  for (AllelePips* p : pipsOf(f.ui_))
    onePipOfOne = onePipOfOne || p->text() == "1 of 1 copy of the variant allele";
  EXPECT_TRUE(onePipOfOne);
  // One web address of three references: one source button numbered 1.
  EXPECT_NE(f.ui_.findByText("Source 1", test::Role::button), nullptr);
  EXPECT_EQ(f.ui_.findByText("Source 2", test::Role::button), nullptr);
  // Both HFE variants: the combined reading and, being hemochromatosis, no confirmation notice.
  EXPECT_TRUE(f.anyTextContains("One copy each of C282Y and H63D"));
  EXPECT_NE(f.ui_.findByName("critical-hfe"), nullptr);
  EXPECT_EQ(f.ui_.findByName("critical-confirm"), nullptr);
  f.screenshot("critical_basic_view_open.png");
}

TEST(CriticalBasicViewTest, CardsOpenByKeyboardAndTheTreeNamesThem) {
  BasicFixture f;
  f.show(report("critical_basic", Json::array({snp("rs140598", "favorable_hom", "Lynch"),
                                               snp("rs140598", "no_call", "Lynch")})));
  Gtk::Widget* head = f.ui_.findByName("folding-card-head-Lynch");
  ASSERT_NE(head, nullptr);
  // Return goes to the focused widget, so the card head needs the focus first. Settling afterwards
  // lets the opened rows appear before their texts are looked up.
  head->grab_focus();
  f.ui_.pressKey(GDK_KEY_Return);
  f.settle();
  EXPECT_TRUE(f.state_->expanded.contains("Lynch"));
  EXPECT_TRUE(f.hasText("Not read by your data"));
  EXPECT_TRUE(f.hasText("Your genotype AG · no variant copies"));
  const auto tree = f.ui_.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(tree, "push button", "Lynch, open"));
  // The bar's accessible name lists all five statuses, zeros included. It counts rows, not
  // conditions: the single Lynch condition has one typical and one unread row.
  EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const UiHarness::AccessibleNode& node) {
    return node.name ==
           "Variant detected 0, Hemochromatosis variant 0, Common variant 0, Typical 1, Not read 1";
  }));
}

Json wgsRow(const std::string& rsid, const std::string& pathogenicity,
            const std::string& zygosity = "het") {
  return {{"rsid", rsid},
          {"gene", "MLH1"},
          {"genotype", "AG"},
          {"zygosity", zygosity},
          {"condition", "Lynch syndrome"},
          {"pathogenicity", pathogenicity}};
}

TEST(CriticalWgsViewTest, EmptyReportAndWrongKindsFail) {
  WgsFixture f;
  f.show(report("critical_wgs", Json::array()));
  EXPECT_TRUE(f.hasText("No variants classed as pathogenic were found"));
  EXPECT_TRUE(f.hasText(
      "0 known disease locations checked in 0 conditions (ACMG list) · 0 variants found"));
  EXPECT_TRUE(f.hasText("None."));
  // With no variants there is nothing to divide into segments, so the bar is left out and not
  // drawn empty.
  EXPECT_EQ(f.ui_.findFirst<SegmentedBar>(), nullptr);
  // A summary of the wrong kind fails the build (the report screen shows its failure card).
  EXPECT_THROW(CriticalWgsReportView(report("critical_wgs", Json::array(), {{"conditions", 3}}),
                                     ReportQuery(""), f.launcher_.launcher, f.pubmed_, f.state_),
               json::TypeError);
}

TEST(CriticalWgsViewTest, VariantCardsLinksAndConditions) {
  // An rsid of "N/A" cannot be linked to, so this row shows its location, and its genome link has
  // to use the gene MLH1.
  Json located = wgsRow("N/A", "Pathogenic");
  located["location"] = "chr1:12345";
  located["inheritance"] = "Autosomal recessive";
  // Numbers and digit strings are both accepted. The limit of five applies before the unusable
  // entry is dropped, so 6 does not move up to take its place.
  located["pmids"] = Json::array({1, "2", "3; DROP", 4, 5, 6, 7});
  // This text has no web scheme and gives no button, which is why exactly one GeneReviews button,
  // from the benign row, is expected below.
  located["ncbiBookLink"] = "javascript:alert(1)";
  Json benign = wgsRow("rs2", "Benign", "unfavorable_hom");
  benign["ncbiBookLink"] = "https://www.ncbi.nlm.nih.gov/books/NBK1211/";
  benign["inheritance"] = "N/A";
  // The headline takes its locations from the totals, 120.7 cut to 120, and does not add up the
  // conditions, which would give 40 + 1 = 41. The number of conditions is the length of the list.
  const Json extra{
      {"totals", {{"locations", 120.7}, {"notAssessed", 2}}},
      {"conditions",
       Json::array({{{"condition", "Lynch syndrome"},
                     {"genes", {"MLH1", "MSH2"}},
                     {"locations", 40},
                     {"detected", 2},
                     {"notAssessed", 2}},
                    {{"condition", "Marfan"}, {"genes", {"FBN1"}}, {"locations", 1}}})}};
  WgsFixture f;
  std::vector<GenomeLinkFocus> opened;
  GenomeLinks links([&](Gtk::Widget&, const GenomeLinkTarget&, const GenomeLinkFocus& focus) {
    opened.push_back(focus);
  });
  // The window keeps a plain pointer to links, which is destroyed before the fixture and its
  // window because it is declared later. The test therefore sets the pointer back to null as its
  // last step.
  GenomeLinks::provide(f.ui_.window(), &links);
  links.setTarget(GenomeLinkTarget{
      .custID = "g-c",
      .accountType = "WGS",
      .details = AccountDetails::fromJson({{"custID", "g-c"}, {"account_type", "WGS"}}),
      .reportScreens = {},
      .sex = "female"});
  // The benign row is passed first on purpose: the view has to move the pathogenic one to the
  // front, and the link check below depends on that.
  f.show(report("critical_wgs", Json::array({benign, located}), extra));
  EXPECT_TRUE(f.hasText("1 variant classed as pathogenic or likely pathogenic"));
  EXPECT_TRUE(f.hasText(
      "120 known disease locations checked in 2 conditions (ACMG list) · 2 variants found"));
  EXPECT_NE(f.ui_.findByName("critical-confirm"), nullptr);
  EXPECT_TRUE(f.hasText("location chr1:12345"));
  EXPECT_TRUE(f.hasText(
      "One copy, and this condition is usually recessive: typically this makes you a carrier "
      "rather than affected."));
  EXPECT_TRUE(f.hasText("Inheritance: Autosomal recessive"));
  EXPECT_FALSE(f.hasText("Inheritance: N/A"));
  EXPECT_TRUE(f.hasText("ClinVar: Pathogenic"));
  // Pathogenic first; its genome link falls back to the gene.
  const auto cards = f.ui_.findAll({.name = "critical-variant"});
  ASSERT_EQ(cards.size(), 2u);
  // The first link button in the tree belongs to the first card. The click goes to its inner
  // child, the widget that takes the press, and not to the wrapper around it.
  Gtk::Widget* first = nullptr;
  for (Gtk::Widget* w : f.ui_.findAll({}))
    if (auto* link = dynamic_cast<GenomeLinkButton*>(w); link && !first)
      first = link->get_children().front();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(f.click(*first));
  f.ui_.pumpUntil([&] { return !opened.empty(); });
  // The first member is empty because "N/A" gives no rsid to focus on, leaving the gene as the
  // only focus.
  EXPECT_EQ(opened[0], (GenomeLinkFocus{std::nullopt, "MLH1"}));
  // Four of the first five PMIDs are digits only; the book link is not a web address.
  for (const char* label : {"PMID 1", "PMID 2", "PMID 4", "PMID 5"})
    EXPECT_NE(f.ui_.findByText(label, test::Role::button), nullptr) << label;
  EXPECT_EQ(f.ui_.findByText("PMID 6", test::Role::button), nullptr);
  EXPECT_EQ(f.ui_.findAll({.text = "GeneReviews", .role = test::Role::button}).size(), 1u);
  EXPECT_TRUE(f.hasText("MLH1, MSH2 · 40 locations checked · 2 variants · 2 not assessed"));
  // Marfan's entry has no detected count, which reads as 0 and prints as "no variants"; a single
  // location takes the singular.
  EXPECT_TRUE(f.hasText("FBN1 · 1 location checked · no variants"));
  EXPECT_TRUE(f.anyTextContains("2 locations had a genotype this report couldn't compare"));
  f.screenshot("critical_wgs_view.png");

  // The chip keeps conditions with a variant; a gene search finds its conditions.
  ASSERT_TRUE(f.tap("critical-only-chip"));
  EXPECT_TRUE(f.state_->onlyWithVariant);
  EXPECT_FALSE(f.hasText("Marfan"));
  // The next show() uses the same state object. With the filter still on, Marfan would stay hidden
  // for having no variant, whatever the search. The search itself ignores case, as "fbn1" finds
  // FBN1.
  f.state_->onlyWithVariant = false;
  f.show(report("critical_wgs", Json::array({benign, located}), extra), "fbn1");
  EXPECT_TRUE(f.hasText("Marfan"));
  EXPECT_FALSE(f.hasText("Lynch syndrome"));
  GenomeLinks::provide(f.ui_.window(), nullptr);
}

TEST(CriticalWgsScreenTest, ASummaryOfTheWrongKindShowsTheFailureCard) {
  test::ScriptedLauncher launcher;
  UiHarness ui;
  LegacyReportScreenOptions o;
  o.title = "WGS Critical Genetics Panel";
  // The single outcome is a report that loads and parses well. Its totals are a list where an
  // object is needed, so the failure comes only when the view is built.
  o.source = std::make_shared<test::FakeReportSource>(
      std::deque<test::FakeReportSource::Outcome>{std::optional<LegacyReport>(
          report("critical_wgs", Json::array(), {{"totals", Json::array({1})}}))});
  o.viewBuilder =
      criticalWgsReportViewBuilder(launcher.launcher, [](const std::string& id) { return id; });
  auto* screen = Gtk::manage(new LegacyReportScreen(std::move(o), launcher.launcher));
  auto* shell = Gtk::manage(new ui::Shell(*screen));
  ui.show(*shell);
  // These two waits are the test's checks: the screen loads in the main loop, and both the general
  // heading and the exact type error must turn up in the card.
  ui.pumpUntil([&] { return ui.findByText("We couldn't show this report") != nullptr; });
  ui.pumpUntil([&] { return ui.findByText("\"totals\" must be an object, not array") != nullptr; });
}

}  // namespace
}  // namespace ov
