/*
 * Holds the state behind one chromosome's view and derives every text and layout from it.
 * Construction narrows the findings to this chromosome, gathers the genes worth drawing and sets
 * the window; the header, list rows, track layout and gene sheet are then computed on each call,
 * so a moved window shows at the next call. The finding pointers point into arguments_ and the
 * gene pointers into the shared reference, so neither collection may change while the model is in
 * use.
 */
#include "app/genome_explorer/chromosome_screen_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/genome_explorer/gene_findings.h"
#include "app/genome_explorer/genome_style.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

const ChromosomeInfo& chromosomeOf(const ChromosomeScreenArguments& arguments) {
  const ChromosomeInfo* info = arguments.reference->chromosome(arguments.chrom);
  // Throwing while the members are still being initialised means that no model exists without a
  // chromosome, so info_ needs no null check later.
  if (info == nullptr)
    throw std::invalid_argument("no chromosome " + arguments.chrom + " in the reference");
  return *info;
}

}  // namespace

// Initialisation follows the declaration order in the class: info_ reads the member arguments_,
// not the moved-from parameter, and window_ needs info_->length.
ChromosomeScreenModel::ChromosomeScreenModel(ChromosomeScreenArguments arguments)
    : arguments_(std::move(arguments)),
      info_(&chromosomeOf(arguments_)),
      window_(static_cast<double>(info_->length)) {
  // Iterates by reference because here_ keeps the address of each element; a copy would leave
  // dangling pointers.
  for (const GenomeFinding& finding : arguments_.findings) {
    if (finding.chrom != arguments_.chrom)
      continue;
    here_.push_back(&finding);
    findingGenes_.insert(text::asciiUpperCase(finding.gene));
  }
  for (const auto& [chrom, genes] : arguments_.reference->genesByChrom) {
    if (chrom != arguments_.chrom)
      continue;
    for (const GeneSpan& gene : genes) {
      const std::string key = text::asciiUpperCase(text::trim(gene.symbol));
      // Either reason is enough: a gene with a finding here is drawn even when no panel lists it.
      if (findingGenes_.contains(text::asciiUpperCase(gene.symbol)) ||
          !arguments_.reference->panelsForGene(key).empty())
        panelGenes_.push_back(&gene);
    }
  }
  if (arguments_.focus) {
    // Without a break, the last of several equal findings is selected. The zoom below uses the
    // focus's own position, so it happens even if nothing matches and selected_ stays null.
    for (const GenomeFinding* finding : here_) {
      if (finding->rsid == arguments_.focus->rsid && finding->pos == arguments_.focus->pos)
        selected_ = finding;
    }
    window_.zoomTo(static_cast<double>(arguments_.focus->pos), kFocusSpan);
  }
}

const std::vector<GenomeFinding>& ChromosomeScreenModel::all() const {
  return arguments_.allFindings.empty() ? arguments_.findings : arguments_.allFindings;
}

TrackLayout ChromosomeScreenModel::layout(double width) const {
  return TrackLayout(width, *info_, window_.start(), window_.end(), findingGenes_, here_,
                     panelGenes_, arguments_.ghosts);
}

std::string ChromosomeScreenModel::headerRange() const {
  std::string text = GenomeStyle::formatMb(std::llround(window_.start())) + " \u2013 " +
                     GenomeStyle::formatMb(std::llround(window_.end())) + "  \u00b7  ";
  // The band is the one under the middle of the view: a window from 10,000,000 to 20,000,000 asks
  // for 15,000,000. Without a band there, the text ends after the dot.
  const auto middle = std::llround(window_.start() + window_.span() / 2);
  if (auto band = info_->bandAt(middle))
    text += *band;
  return text;
}

std::string ChromosomeScreenModel::headerCount() const {
  return std::to_string(here_.size()) + " of your SNPs here";
}

std::vector<ChromosomeListRow> ChromosomeScreenModel::listRows() const {
  std::vector<ChromosomeListRow> rows;
  for (const GenomeFinding* finding : here_) {
    ChromosomeListRow row;
    row.finding = finding;
    row.title = finding->gene + "  \u00b7  " + finding->genotypeLabel();
    std::string labels;
    for (const auto& [id, value] : finding->rows)
      labels += (labels.empty() ? "" : ", ") + sourceFor(id).label;
    row.subtitle = finding->rsid + "  \u00b7  " + info_->bandAt(finding->pos).value_or("") +
                   "  \u00b7  " + labels;
    const double pos = static_cast<double>(finding->pos);
    // Both edges count as in view; findings outside the window keep their row and only lose the
    // flag.
    row.inView = pos >= window_.start() && pos <= window_.end();
    rows.push_back(std::move(row));
  }
  return rows;
}

void ChromosomeScreenModel::zoomToFinding(const GenomeFinding& finding) {
  // A view of 50,000,000 bases narrows to 2,000,000, while one of 300,000 keeps its span and only
  // moves.
  window_.zoomTo(static_cast<double>(finding.pos), std::min(window_.span(), kFocusSpan));
}

GeneSheetFacts ChromosomeScreenModel::geneSheet(const GeneSpan& gene) const {
  GeneSheetFacts facts;
  facts.symbol = gene.symbol;
  const bool covered = findingGenes_.contains(text::asciiUpperCase(gene.symbol));
  const std::vector<std::string>& panels =
      arguments_.reference->panelsForGene(text::asciiUpperCase(text::trim(gene.symbol)));
  const auto inPanels = [&](const std::string& id) {
    return std::find(panels.begin(), panels.end(), id) != panels.end();
  };
  // Locked panels come from the ghost sources handed in, owned ones from the fixed source table
  // filtered by ownedSources.
  std::vector<const GenomeReportSource*> locked;
  for (const GenomeReportSource* source : arguments_.ghostSources) {
    if (inPanels(source->id))
      locked.push_back(source);
  }
  std::vector<const GenomeReportSource*> owned;
  for (const GenomeReportSource& source : kGenomeReportSources) {
    if (inPanels(source.id) && arguments_.ownedSources.contains(source.id))
      owned.push_back(&source);
  }
  // The band is looked up at the gene's midpoint: a gene from 1,000,000 to 1,050,000 uses
  // 1,025,000 and is 50,000 long.
  facts.location = "Chromosome " + arguments_.chrom + ": " + GenomeStyle::formatPos(gene.start) +
                   "\u2013" + GenomeStyle::formatPos(gene.end) + "  (" +
                   info_->bandAt((gene.start + gene.end) / 2).value_or("") + ", " +
                   GenomeStyle::formatMb(gene.end - gene.start) + " long, " +
                   (gene.forward ? "forward" : "reverse") + " strand)";
  // A finding on this chromosome takes precedence, so a covered gene gets no panel rows; its
  // locked panels are named in alsoReadBy instead.
  if (covered) {
    facts.status =
        "Your reports look at this gene. Tap its dot on the bottom track to see your result.";
  } else if (!locked.empty() || !owned.empty()) {
    // Locked panels decide the wording, but owned ones are still appended after them in the same
    // list.
    facts.status = !locked.empty()
                       ? std::string(
                             "Not on your map yet. To get your personal result for this "
                             "gene, get ") +
                             (locked.size() == 1 ? "this panel" : "one of these panels") + ":"
                       : "Not on your map yet. The panel that reads this gene:";
    for (const GenomeReportSource* source : locked)
      facts.panels.push_back({source, "not unlocked yet"});
    for (const GenomeReportSource* source : owned)
      facts.panels.push_back({source, "you have it; no result for you in this gene yet"});
  } else {
    facts.status = "None of your reports cover this gene yet.";
  }
  if (covered && !locked.empty()) {
    std::string labels;
    for (const GenomeReportSource* source : locked)
      labels += (labels.empty() ? "" : ", ") + source->label;
    facts.alsoReadBy = "Also read by " + labels + ", which you have not unlocked.";
  }
  facts.offersStore = !locked.empty();
  // Searches all() rather than here_, so a gene without a shown finding can still offer results.
  facts.offersResults = !findingsInGene(all(), gene.symbol).empty();
  return facts;
}

}  // namespace ov
