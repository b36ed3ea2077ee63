/*
 * Holds the state behind the genome explorer and derives from it what the screen shows. load()
 * fetches the reference and then the findings, puts both into state_ and calls onChanged; the
 * setters change a filter or view in state_ and call it too. The lists, counts, sentences and
 * cards are worked out from state_ on request, so they follow the latest load and filters, while
 * the search index is kept until the result changes. Loads can overlap, and a generation number
 * decides which one may write its outcome.
 */
#include "app/genome_explorer/genome_explorer_model.h"

#include <algorithm>
#include <iterator>

#include "app/genome_explorer/gene_findings.h"
#include "app/genome_explorer/genome_style.h"
#include "app/genome_explorer/genotype_calls.h"
#include "app/genome_explorer/report_screen_for.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/ascii_case.h"
#include "ui/palette.h"

namespace ov {

namespace {

// Gives allFindings() something to refer to while there is no result.
const std::vector<GenomeFinding> kNoFindings;

// No-calls fail all three choices: "all" asks for alleles, and a missing altCount counts as 0 for
// variants and does not equal 2 for two copies.
bool passesShow(const GenomeFinding& finding, ExplorerShow show) {
  switch (show) {
    case ExplorerShow::all:
      return finding.alleles.has_value();
    case ExplorerShow::variants:
      return finding.altCount.value_or(0) >= 1;
    case ExplorerShow::twoCopies:
      return finding.altCount == 2;
  }
  return false;
}

// Adds a source's SNPs per chromosome from the reference's locked-count table.
void addTotals(std::map<std::string, int>& sums, const GenomeReference& reference,
               const std::string& sourceId) {
  // A source that is not in the table adds nothing, so its total comes out as 0.
  const auto totals = reference.lockedTotals.find(sourceId);
  if (totals == reference.lockedTotals.end())
    return;
  for (const auto& [chrom, count] : totals->second)
    sums[chrom] += count;
}

std::string snps(int count) {
  return std::to_string(count) + " SNPs";
}

}  // namespace

GenomeExplorerModel::GenomeExplorerModel(GenomeExplorerArguments arguments,
                                         GenomeExplorerBackend backend)
    : arguments_(std::move(arguments)), backend_(std::move(backend)) {}

// The first load may take a recent result from the cache, and it alone is followed by the focus
// request.
void GenomeExplorerModel::start() {
  scope_.spawn(startThenFocus());
}

// Skips reading the cache, so the findings are fetched anew; the new result is still stored there.
void GenomeExplorerModel::reload() {
  scope_.spawn(load(false));
}

async::Task<void> GenomeExplorerModel::startThenFocus() {
  co_await load(true);
  if (!onFocus)
    co_return;
  const FocusOutcome outcome = focusOutcome();
  // The empty outcome means that no focus was asked for or that there is no result, and then
  // nothing is reported.
  if (!std::holds_alternative<std::monostate>(outcome))
    onFocus(outcome);
}

// Each load takes the next generation number and compares it after waiting. If load 1 is still
// waiting when a reload makes the number 2, load 1 may no longer touch the state, whether it
// succeeds or fails. The old error and result are cleared and announced first, so the screen does
// not go on showing them during the wait.
async::Task<void> GenomeExplorerModel::load(bool useRecent) {
  const std::uint64_t generation = ++generation_;
  state_.error.reset();
  state_.result.reset();
  changed();
  std::shared_ptr<const GenomeReference> reference;
  try {
    auto loading = backend_.loadReference();
    reference = co_await loading;
  } catch (const std::exception& error) {
    // Cancellation has to leave through here before the error handling, or it would be shown as a
    // failed load.
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Genome Explorer reference failed: ") + error.what());
    if (generation == generation_) {
      state_.error = kLoadFailed;
      changed();
    }
    co_return;
  }
  try {
    std::shared_ptr<const GenomeFindingsResult> result;
    // The cache is optional, and a null answer from it leads on to the normal load.
    if (useRecent && backend_.cache != nullptr)
      result = backend_.cache->recent(arguments_.custID);
    if (!result) {
      auto loading = backend_.loadFindings(arguments_.custID, arguments_.details,
                                           oneXFromSex(arguments_.sex), reference);
      result = std::make_shared<const GenomeFindingsResult>(co_await loading);
    }
    // A load started later owns the screen (and the cache) now, whenever this one finishes.
    if (generation != generation_)
      co_return;
    if (backend_.cache != nullptr)
      backend_.cache->store(arguments_.custID, result);
    // Reference and result are both in place before the single notification, so a listener does
    // not see a new result without its reference.
    state_.reference = std::move(reference);
    state_.result = std::move(result);
    changed();
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Genome Explorer load failed: ") + error.what());
    if (generation == generation_) {
      state_.error = kLoadFailed;
      changed();
    }
  }
}

void GenomeExplorerModel::changed() {
  if (onChanged)
    onChanged();
}

void GenomeExplorerModel::setSourceShown(const std::string& sourceId, bool shown) {
  // The set holds the hidden sources rather than the shown ones, so a source that appears after a
  // reload is visible by default.
  if (shown)
    state_.hidden.erase(sourceId);
  else
    state_.hidden.insert(sourceId);
  changed();
}

void GenomeExplorerModel::setShow(ExplorerShow show) {
  state_.show = show;
  changed();
}

void GenomeExplorerModel::setView(ExplorerView view) {
  state_.view = view;
  changed();
}

void GenomeExplorerModel::setShowGhosts(bool show) {
  state_.showGhosts = show;
  changed();
}

// Replaces the earlier choice of hidden sources instead of adding to it. With panels A, B and C
// loaded, asking for B leaves A and C hidden. The set is filled directly and not through
// setSourceShown, so listeners are told once, when it is complete.
void GenomeExplorerModel::showOnlyPanel(const std::string& sourceId) {
  state_.view = ExplorerView::map;
  state_.hidden.clear();
  for (const ReportLoadState& loaded : loadedStates()) {
    if (loaded.source->id != sourceId)
      state_.hidden.insert(loaded.source->id);
  }
  changed();
}

// The reference points into the current result, which load() lets go of, so do not keep it across
// a reload.
const std::vector<GenomeFinding>& GenomeExplorerModel::allFindings() const {
  return state_.result ? state_.result->findings : kNoFindings;
}

// One shown source is enough: a finding read by two panels stays visible when one of them is
// hidden. A finding without rows is not visible.
bool GenomeExplorerModel::isVisible(const GenomeFinding& finding) const {
  const bool sourceShown =
      std::any_of(finding.rows.begin(), finding.rows.end(),
                  [&](const auto& row) { return !state_.hidden.contains(row.first); });
  return sourceShown && passesShow(finding, state_.show);
}

std::vector<GenomeFinding> GenomeExplorerModel::visible() const {
  std::vector<GenomeFinding> shown;
  for (const GenomeFinding& finding : allFindings()) {
    if (isVisible(finding))
      shown.push_back(finding);
  }
  return shown;
}

std::vector<const GenomeReportSource*> GenomeExplorerModel::ghostSources() const {
  if (!state_.result)
    return {};
  return state_.result->ghostSources(arguments_.accountType);
}

// Marks need the toggle, a result to tell which sources are missing, and the reference to place
// them.
std::vector<std::pair<std::string, std::vector<GhostBand>>> GenomeExplorerModel::ghosts() const {
  if (!state_.showGhosts || !state_.result || !state_.reference)
    return {};
  return ghostBands(*state_.reference, ghostSources());
}

// Turning the marks off empties this map as well, and computeCoverage then counts no locked spots.
std::map<std::string, int> GenomeExplorerModel::lockedByChrom() const {
  std::map<std::string, int> sums;
  if (!state_.showGhosts || !state_.reference)
    return sums;
  for (const GenomeReportSource* source : ghostSources())
    addTotals(sums, *state_.reference, source->id);
  return sums;
}

// Covers panels that are not generated, failed, in progress or waiting for imputation. Totals are
// added per panel, so a SNP read by two of them counts twice; the coverage summary therefore says
// "Up to".
std::map<std::string, int> GenomeExplorerModel::pendingByChrom() const {
  std::map<std::string, int> sums;
  if (!state_.result || !state_.reference)
    return sums;
  for (const ReportLoadState& loadState : state_.result->states) {
    if (loadState.availability == ReportAvailability::loaded ||
        loadState.availability == ReportAvailability::locked ||
        loadState.availability == ReportAvailability::notForWgs)
      continue;
    addTotals(sums, *state_.reference, loadState.source->id);
  }
  return sums;
}

std::vector<ReportLoadState> GenomeExplorerModel::loadedStates() const {
  std::vector<ReportLoadState> loaded;
  if (!state_.result)
    return loaded;
  for (const ReportLoadState& loadState : state_.result->states) {
    if (loadState.availability == ReportAvailability::loaded)
      loaded.push_back(loadState);
  }
  return loaded;
}

int GenomeExplorerModel::sourceTotal(const std::string& sourceId) const {
  if (!state_.reference)
    return 0;
  std::map<std::string, int> sums;
  addTotals(sums, *state_.reference, sourceId);
  int sum = 0;
  for (const auto& [chrom, count] : sums)
    sum += count;
  return sum;
}

// Wider than loadedStates(): a panel that has failed or is still being prepared counts as owned
// too.
std::set<std::string> GenomeExplorerModel::ownedSources() const {
  std::set<std::string> owned;
  if (!state_.result)
    return owned;
  for (const ReportLoadState& loadState : state_.result->states) {
    if (loadState.availability != ReportAvailability::locked &&
        loadState.availability != ReportAvailability::notForWgs)
      owned.insert(loadState.source->id);
  }
  return owned;
}

std::string GenomeExplorerModel::headline() const {
  if (!anyLoaded())
    return "Your genome map is waiting for its first report";
  const std::vector<GenomeFinding> shown = visible();
  // The set counts each chromosome once, so findings on 1, 1 and X give 3 SNPs on 2 chromosomes.
  std::set<std::string> chromosomes;
  for (const GenomeFinding& finding : shown)
    chromosomes.insert(finding.chrom);
  return std::to_string(shown.size()) + " of your report SNPs on " +
         std::to_string(chromosomes.size()) + " chromosomes";
}

std::string GenomeExplorerModel::subline() const {
  if (!anyLoaded())
    return "Generate one of the reports below and its SNPs will appear on your chromosomes.";
  const auto carriers =
      std::count_if(allFindings().begin(), allFindings().end(),
                    [](const GenomeFinding& f) { return f.altCount.value_or(0) >= 1; });
  return "You carry variants at " + std::to_string(carriers) +
         " of them. Every cell holds 23 pairs of chromosomes like these, one of each pair from "
         "each "
         "parent. Tap a chromosome to zoom in, or tap a dot to see what it means.";
}

// The store card comes first when marks are on and there is something to offer, followed by a card
// for each panel that needs a step or an explanation.
std::vector<ExplorerStatusCard> GenomeExplorerModel::statusCards() const {
  std::vector<ExplorerStatusCard> cards;
  if (!state_.result)
    return cards;
  const std::vector<const GenomeReportSource*> ghostList = ghostSources();
  if (state_.showGhosts && !ghostList.empty()) {
    int total = 0;
    std::string parts;
    for (const GenomeReportSource* source : ghostList) {
      const int count = sourceTotal(source->id);
      total += count;
      parts += (parts.empty() ? "" : ", ") + source->label + " " + std::to_string(count);
    }
    // The marks' gold reads at 2.2:1 as an icon on the card; the status amber is its darker kin.
    cards.push_back({0xFF000000 | ui::palette::kStatusAmber.rgb(),
                     "add_box",
                     "More panels for your map: " + snps(total),
                     "Gold marks beside the chromosomes show where they sit: " + parts +
                         ". Tap a mark to see which panels read that band.",
                     "View in store",
                     ExplorerStatusCard::Action::openStore,
                     {}});
  }
  for (const ReportLoadState& loadState : state_.result->states) {
    const GenomeReportSource& source = *loadState.source;
    ExplorerStatusCard card;
    card.color = source.color;
    card.sourceId = source.id;
    const int total = sourceTotal(source.id);
    // The count is left out when it is 0, so a panel missing from the reference table does not
    // read "(0 SNPs)".
    const std::string addTitle = "Add your " + source.label + " panel" +
                                 (total >= 1 ? " (" + snps(total) + ")" : std::string());
    switch (loadState.availability) {
      case ReportAvailability::loaded:
      case ReportAvailability::locked:
        // This continues the loop over the states, not the switch, so loaded and locked panels get
        // no card. The other cases break and reach the push_back below.
        continue;
      case ReportAvailability::notGenerated:
      case ReportAvailability::failed: {
        const bool failed = loadState.availability == ReportAvailability::failed;
        card.icon = "add_circle";
        card.title = addTitle;
        if (source.isLegacy())
          card.body = failed
                          ? "Its map data could not be loaded. Try again later."
                          : "This panel's map data is not ready yet. You can still open the panel.";
        else
          card.body = failed ? "The last run did not finish. Open the panel to try again."
                             : "You have this panel but have not generated it yet.";
        // Without a screen to open, the card keeps its text but gets no action label.
        if (reportScreenExists(source.id)) {
          card.actionLabel = "Open " + source.label;
          card.action = ExplorerStatusCard::Action::openReport;
        }
        break;
      }
      case ReportAvailability::inProgress:
        card.icon = "hourglass_empty";
        card.title = source.label + " panel is being prepared";
        card.body = "Its SNPs will appear here once it is ready.";
        card.actionLabel = "Refresh";
        card.action = ExplorerStatusCard::Action::refresh;
        break;
      case ReportAvailability::needsImputation:
        card.icon = "science";
        card.title = source.label + " panel needs imputed data";
        card.body = "Request imputation from your account page; the panel and its map follow.";
        break;
      case ReportAvailability::notForWgs:
        card.icon = "info";
        card.title = source.label + " panel is not available for whole-genome data yet";
        card.body =
            "It reads microarray data for now. Its SNPs will appear here once it runs on "
            "whole-genome sequencing.";
        break;
    }
    cards.push_back(std::move(card));
  }
  return cards;
}

bool GenomeExplorerModel::reportScreenExists(const std::string& sourceId) const {
  return static_cast<bool>(reportScreenFor(sourceId, arguments_.custID, arguments_.accountType,
                                           arguments_.reportScreens, backend_.newReportScreen));
}

// Looks at all findings whatever the filters say; a single one with alleles is enough.
bool GenomeExplorerModel::canTour() const {
  return std::any_of(allFindings().begin(), allFindings().end(),
                     [](const GenomeFinding& f) { return f.alleles.has_value(); });
}

// Picks at random among the visible findings with a variant, or among all visible ones if there is
// none. The pointer leads into the current result and ends with it.
const GenomeFinding* GenomeExplorerModel::surprise() {
  std::vector<const GenomeFinding*> shown;
  // This walks allFindings() rather than visible(), which returns copies; pointers into those
  // would not outlive the call.
  for (const GenomeFinding& finding : allFindings()) {
    if (isVisible(finding))
      shown.push_back(&finding);
  }
  std::vector<const GenomeFinding*> carriers;
  std::copy_if(shown.begin(), shown.end(), std::back_inserter(carriers),
               [](const GenomeFinding* f) { return f->altCount.value_or(0) >= 1; });
  const std::vector<const GenomeFinding*>& pool = carriers.empty() ? shown : carriers;
  // This test must come before the draw, because size() - 1 on an empty pool would wrap round to a
  // huge index.
  if (pool.empty())
    return nullptr;
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  return pool[pick(random_)];
}

// Tries the rsid first, then the gene, and otherwise returns a message. Filters are not consulted,
// so a finding whose panel is hidden can still be opened.
GenomeExplorerModel::FocusOutcome GenomeExplorerModel::focusOutcome() const {
  if (!state_.result || (!arguments_.focusRsid && !arguments_.focusGene))
    return std::monostate{};
  if (arguments_.focusRsid) {
    // Both sides are lower-cased, so "RS123" finds "rs123".
    const std::string wanted = text::asciiLowerCase(*arguments_.focusRsid);
    for (const GenomeFinding& finding : allFindings()) {
      if (text::asciiLowerCase(finding.rsid) == wanted)
        return OpenChromosome{finding.chrom, &finding};
    }
  }
  if (arguments_.focusGene && !findingsInGene(allFindings(), *arguments_.focusGene).empty())
    return OpenGene{*arguments_.focusGene};
  // One of the two is set here, since the first test returned when both were missing. If both were
  // given, the message names the rsid.
  return Message{(arguments_.focusRsid ? *arguments_.focusRsid : *arguments_.focusGene) +
                 " is not placed on your map yet."};
}

std::shared_ptr<const GenomeSearchIndex> GenomeExplorerModel::searchIndex() const {
  if (!state_.result)
    return nullptr;
  // Comparing addresses is enough to spot a new result. The stored index keeps the old result
  // alive, so a new one cannot be given the same address while that index is held.
  if (indexed_ != state_.result.get() || !searchIndex_) {
    // The index points into the findings, so it keeps their result alive.
    struct Indexed {
      // Members are destroyed in reverse order, so declaring the result first lets the index go
      // before the findings it points into.
      std::shared_ptr<const GenomeFindingsResult> result;
      GenomeSearchIndex index;
    };
    auto indexed = std::make_shared<const Indexed>(
        Indexed{state_.result, GenomeSearchIndex(state_.result->findings)});
    // This pointer leads to the index but shares ownership of the whole Indexed. A caller that
    // still holds it after a reload therefore keeps the old findings too, and its index stays
    // valid.
    searchIndex_ = std::shared_ptr<const GenomeSearchIndex>(indexed, &indexed->index);
    indexed_ = state_.result.get();
  }
  return searchIndex_;
}

}  // namespace ov
