// The explorer screen's view-model with a fake backend: the recent-results cache, reload order,
// the focus of a genome link, filters and status cards.
#include "app/genome_explorer/genome_explorer_model.h"

#include <gtest/gtest.h>

#include "platform/async/completer.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/genome_explorer/reference_fixture.h"
#include "ui/palette.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

// Runs the explorer's view-model without a window: open() builds a model on backend() and starts
// it, and settle() turns the event loop until a result or an error is there. The fake backend
// answers from the fixture's own fields, so a test sets result_, pending_ or referenceFails_
// before opening and reads loads_ and focus_ afterwards. The result cache belongs to the fixture
// and not to a model, so one test can open several models in turn against the same stored result.
// Time comes from a fake clock that stands still until a test advances it.
GenomeFinding finding(std::string rsid, std::string gene, std::optional<int> altCount,
                      std::vector<std::string> sources, bool genotyped = true) {
  GenomeFinding f;
  f.rsid = std::move(rsid);
  f.chrom = "1";
  f.pos = 150;
  f.gene = std::move(gene);
  f.altCount = altCount;
  if (genotyped)
    f.alleles = Alleles{"C", "T"};
  for (std::string& source : sources)
    f.rows.emplace_back(std::move(source), json::Json::object());
  return f;
}

ReportLoadState state(std::string_view id, ReportAvailability availability) {
  return ReportLoadState{&sourceFor(id), availability, std::nullopt, 0};
}

// The tests below count on this mix. Four findings have letters, with variant counts 1, 0, none
// and 2, and the fifth, rs5, is a no-call. Nutrition reads two, detox one and carrier three, and
// rs1801133 is read by two panels at once.
GenomeFindingsResult sampleResult() {
  GenomeFindingsResult result;
  result.findings = {finding("rs1801133", "MTHFR", 1, {"nutrition", "detox"}),
                     finding("rs2", "MTHFR", 0, {"nutrition"}),
                     finding("rs3", "OTHER", std::nullopt, {"carrier"}),
                     finding("rs4", "OTHER", 2, {"carrier"}),
                     finding("rs5", "NOCALL", std::nullopt, {"carrier"}, false)};
  result.states = {state("nutrition", ReportAvailability::loaded),
                   state("detox", ReportAvailability::loaded),
                   state("carrier", ReportAvailability::loaded)};
  return result;
}

class GenomeExplorerModelTest : public ::testing::Test {
 protected:
  GenomeExplorerBackend backend() {
    GenomeExplorerBackend b;
    b.loadReference = [this]() -> async::Task<std::shared_ptr<const GenomeReference>> {
      if (referenceFails_)
        throw std::runtime_error("no assets");
      co_return reference_;
    };
    b.loadFindings =
        [this](std::string, AccountDetails, std::optional<bool>,
               std::shared_ptr<const GenomeReference>) -> async::Task<GenomeFindingsResult> {
      // Counted before any wait, so a test can tell that a load has begun while its answer is
      // still open.
      ++loads_;
      if (pending_.empty())
        co_return result_;
      // Queued answers go out in order, the first load taking pending_[0]. The completer is copied
      // into the coroutine before its slot is erased, as a reference into the vector would dangle
      // during the wait.
      async::Completer<GenomeFindingsResult> answer = pending_.front();
      pending_.erase(pending_.begin());
      co_return co_await answer.wait();
    };
    b.cache = &cache_;
    return b;
  }

  static GenomeExplorerArguments explorerArguments(std::optional<std::string> rsid = std::nullopt,
                                                   std::optional<std::string> gene = std::nullopt) {
    return {.custID = "genome-1",
            .accountType = "Microarray",
            .details = AccountDetails::fromJson(json::Json{{"custID", "genome-1"}}),
            .focusRsid = std::move(rsid),
            .focusGene = std::move(gene)};
  }

  std::unique_ptr<GenomeExplorerModel> open(
      GenomeExplorerArguments arguments = explorerArguments()) {
    auto model = std::make_unique<GenomeExplorerModel>(std::move(arguments), backend());
    model->onFocus = [this](const GenomeExplorerModel::FocusOutcome& outcome) { focus_ = outcome; };
    model->start();
    return model;
  }

  // Tests for presence only, so a result left from before counts too. The default arguments are
  // evaluated at the call, which makes a timeout name the test's own line.
  static void settle(const GenomeExplorerModel& model, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE()) {
    async::runLoopUntil([&] { return model.state().result || model.state().error; }, file, line);
  }

  // Declared ahead of cache_, whose initialiser takes it, since members are built in declaration
  // order.
  async::FakeClock clock_;
  GenomeResultCache cache_{clock_, nullptr};
  std::shared_ptr<const GenomeReference> reference_ =
      std::make_shared<const GenomeReference>(testing::smallReference());
  GenomeFindingsResult result_ = sampleResult();
  // Answers that a test completes by hand; while this is empty, a load returns result_ at once.
  std::vector<async::Completer<GenomeFindingsResult>> pending_;
  bool referenceFails_ = false;
  int loads_ = 0;
  GenomeExplorerModel::FocusOutcome focus_;
};

TEST_F(GenomeExplorerModelTest, NothingLoadedWaitsForTheFirstReport) {
  result_.findings.clear();
  result_.states = {state("nutrition", ReportAvailability::notGenerated)};
  auto model = open();
  settle(*model);
  EXPECT_EQ(model->headline(), "Your genome map is waiting for its first report");
  EXPECT_EQ(model->subline(),
            "Generate one of the reports below and its SNPs will appear on your chromosomes.");
  EXPECT_TRUE(model->loadedStates().empty());  // no chips, no zygosity choice
  EXPECT_FALSE(model->canTour());
}

TEST_F(GenomeExplorerModelTest, ReopeningWithinTenMinutesReadsNoSourceButRefreshDoes) {
  auto first = open();
  settle(*first);
  EXPECT_EQ(loads_, 1);
  first.reset();

  clock_.advance(9min + 59s);
  auto second = open();
  settle(*second);
  EXPECT_EQ(loads_, 1) << "the stored result is used";
  EXPECT_EQ(second->state().result->findings.size(), 5u);

  second->reload();
  settle(*second);
  EXPECT_EQ(loads_, 2) << "Refresh reads every source";
  second.reset();

  // Each use renewed the entry; ten whole minutes after the last one it is too old.
  clock_.advance(10min);
  auto third = open();
  settle(*third);
  EXPECT_EQ(loads_, 3);

  // The clock has not moved since the third load, so without this the fourth model would use the
  // stored result and loads_ would stay at 3.
  cache_.clear();  // what the signed-out event does
  third.reset();
  auto fourth = open();
  settle(*fourth);
  EXPECT_EQ(loads_, 4);
}

TEST_F(GenomeExplorerModelTest, TheSearchIndexIsMadeOncePerLoad) {
  const GenomeExplorerModel idle(explorerArguments(), backend());
  EXPECT_EQ(idle.searchIndex(), nullptr) << "nothing loaded";
  auto model = open();
  settle(*model);
  const auto first = model->searchIndex();
  ASSERT_NE(first, nullptr);
  // Addresses are compared: the index works on the very findings the state holds, not on a copy.
  EXPECT_EQ(&first->findings(), &model->state().result->findings);
  EXPECT_EQ(model->searchIndex(), first) << "every query of this load shares it";

  model->reload();
  settle(*model);
  const auto second = model->searchIndex();
  ASSERT_NE(second, nullptr);
  // The older index is still held in first, so its address cannot have been reused and comparing
  // the pointers is enough.
  EXPECT_NE(second, first) << "a new load is indexed again";
  EXPECT_EQ(&second->findings(), &model->state().result->findings);
  EXPECT_EQ(first->findings().size(), 5u) << "an older index keeps its findings alive";
}

TEST_F(GenomeExplorerModelTest, AnOlderSlowLoadFinishingLastChangesNothing) {
  pending_.resize(2);
  // Taken out now because each load erases its slot from pending_. A copy completes the same wait
  // as the one the load took.
  async::Completer<GenomeFindingsResult> older = pending_[0];
  async::Completer<GenomeFindingsResult> newer = pending_[1];
  auto model = open();
  // The first load must have taken its answer before the reload starts, or the two answers could
  // be swapped. settle() is no use here, as nothing has completed yet.
  async::runLoopUntil([&] { return loads_ == 1; });
  model->reload();
  async::runLoopUntil([&] { return loads_ == 2; });

  GenomeFindingsResult newest = sampleResult();
  newest.findings.resize(1);
  newer.complete(newest);
  settle(*model);
  older.complete(sampleResult());
  async::runLoopFor(50ms);
  EXPECT_EQ(model->state().result->findings.size(), 1u);
  EXPECT_EQ(cache_.recent("genome-1")->findings.size(), 1u);
}

TEST_F(GenomeExplorerModelTest, AFailedReferenceShowsTheRetryText) {
  referenceFails_ = true;
  auto model = open();
  settle(*model);
  EXPECT_EQ(model->state().error, "Could not load your genome map. Please try again.");
  EXPECT_EQ(loads_, 0);
}

// An rsid on the map opens its chromosome, whatever its case: RS4 finds rs4. If it is not there,
// the gene is tried, and its text is passed on as given, so "mthfr " keeps its space. When both
// fail, the message names the rsid if there is one, else the gene.
TEST_F(GenomeExplorerModelTest, TheFocusOfALinkOpensItsChromosomeItsGeneOrSaysWhy) {
  struct Case {
    std::optional<std::string> rsid;
    std::optional<std::string> gene;
    std::string expected;
  } cases[] = {
      {"RS4", std::nullopt, "chromosome rs4"},
      {"rs123", "mthfr ", "gene mthfr "},
      {"rs123", "NOPE", "message rs123 is not placed on your map yet."},
      {std::nullopt, "NOPE", "message NOPE is not placed on your map yet."},
      {std::nullopt, std::nullopt, "nothing"},
  };
  for (const Case& c : cases) {
    // The field outlives each model, so the last case's outcome has to go or it could pass for
    // this one's.
    focus_ = std::monostate{};
    auto model = open(explorerArguments(c.rsid, c.gene));
    settle(*model);
    // settle() waits for the result, not for the focus, and the last case reports no focus at all,
    // so a short fixed run is used in place of a condition.
    async::runLoopFor(10ms);
    std::string got = "nothing";
    if (auto* chromosome = std::get_if<GenomeExplorerModel::OpenChromosome>(&focus_))
      got = "chromosome " + chromosome->focus->rsid;
    else if (auto* gene = std::get_if<GenomeExplorerModel::OpenGene>(&focus_))
      got = "gene " + gene->gene;
    else if (auto* message = std::get_if<GenomeExplorerModel::Message>(&focus_))
      got = "message " + message->text;
    EXPECT_EQ(got, c.expected) << c.rsid.value_or("-") << " " << c.gene.value_or("-");
  }
}

TEST_F(GenomeExplorerModelTest, FiltersKeepAFindingWhileOneOfItsPanelsIsShown) {
  auto model = open();
  settle(*model);
  // "All" shows the genotyped findings; the no-call is counted only by the coverage view.
  EXPECT_EQ(model->visible().size(), 4u);
  EXPECT_EQ(model->headline(), "4 of your report SNPs on 1 chromosomes");
  EXPECT_EQ(model->allFindings().size(), 5u);

  // rs2 goes; rs1801133, rs3 and rs4 stay, which makes 3.
  model->setSourceShown("nutrition", false);
  EXPECT_EQ(model->visible().size(), 3u) << "rs1801133 is also read by detox";
  model->setSourceShown("detox", false);
  EXPECT_EQ(model->visible().size(), 2u);

  model->setShow(ExplorerShow::variants);
  ASSERT_EQ(model->visible().size(), 1u) << "a null variant count is no variant";
  EXPECT_EQ(model->visible()[0].rsid, "rs4");

  model->setShow(ExplorerShow::all);
  // Nutrition was hidden until here, so the call must show it again as well as hide the other two.
  // That leaves rs1801133 and rs2.
  model->showOnlyPanel("nutrition");
  EXPECT_EQ(model->state().hidden, (std::set<std::string>{"detox", "carrier"}));
  EXPECT_EQ(model->visible().size(), 2u);

  // Repeated because the pick may differ from call to call. rs2 is visible with a count of 0 and
  // must not come up.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(model->surprise()->altCount.value_or(0) >= 1, true);
}

TEST_F(GenomeExplorerModelTest, StatusCardsFollowEachSourcesState) {
  result_.states = {state("hormone", ReportAvailability::needsImputation),
                    state("histamineV2", ReportAvailability::notGenerated),
                    state("nutrition", ReportAvailability::failed),
                    state("skincareV2", ReportAvailability::inProgress),
                    state("carrier", ReportAvailability::locked),
                    state("celiac", ReportAvailability::locked),
                    state("pinnacor", ReportAvailability::loaded)};
  // backend() sets no report screen, hence this separate construction. A null widget is enough, as
  // the test reads the cards and opens none.
  auto withScreens = [&](bool newScreens) {
    GenomeExplorerBackend b = backend();
    if (newScreens)
      b.newReportScreen = [](std::string_view, const std::string&, const std::string&) {
        return static_cast<Gtk::Widget*>(nullptr);
      };
    return std::make_unique<GenomeExplorerModel>(explorerArguments(), b);
  };
  auto model = withScreens(true);
  model->start();
  settle(*model);
  const auto cards = model->statusCards();
  // Seven states give five cards: the two locked panels share the first one, and the loaded panel
  // has none.
  ASSERT_EQ(cards.size(), 5u);
  // Locked carrier (3 bands: 3 + 1 + 4 on 1, 2 on 22) and celiac (2) give 12 SNPs.
  EXPECT_EQ(cards[0].title, "More panels for your map: 12 SNPs");
  EXPECT_EQ(cards[0].body,
            "Gold marks beside the chromosomes show where they sit: Carrier 10, Celiac 2. Tap a "
            "mark to see which panels read that band.");
  EXPECT_EQ(cards[1].title, "Hormone panel needs imputed data");
  EXPECT_TRUE(cards[1].actionLabel.empty());
  EXPECT_EQ(cards[2].title, "Add your Histamine panel");
  EXPECT_EQ(cards[2].actionLabel, "Open Histamine");
  EXPECT_EQ(cards[3].body, "Its map data could not be loaded. Try again later.");
  EXPECT_TRUE(cards[3].actionLabel.empty()) << "nutrition is only found in the hub's map";
  EXPECT_EQ(cards[4].actionLabel, "Refresh");
  // Each card's icon reads on the card in both themes.
  for (const ui::ThemeVariant variant : {ui::ThemeVariant::light, ui::ThemeVariant::dark}) {
    for (const ExplorerStatusCard& card : cards) {
      EXPECT_GE(ui::contrastRatio(ui::forVariant(ui::Rgba::fromArgb(card.color), variant),
                                  ui::forVariant(ui::palette::kWhite, variant)),
                3.0)
          << card.title;
    }
  }

  model->setShowGhosts(false);
  // The card of the locked panels goes with the gold marks, 5 - 1 = 4.
  EXPECT_EQ(model->statusCards().size(), 4u);
  EXPECT_TRUE(model->ghosts().empty());
  EXPECT_TRUE(model->lockedByChrom().empty());
}

}  // namespace
}  // namespace ov
