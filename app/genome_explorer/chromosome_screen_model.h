#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/genome_explorer/genome_findings_result.h"
#include "app/genome_explorer/genome_link_target.h"
#include "app/genome_explorer/track_layout.h"
#include "app/genome_explorer/track_window.h"

namespace ov {

// What the explorer hands to a chromosome screen.
struct ChromosomeScreenArguments {
  std::string chrom;
  std::shared_ptr<const GenomeReference> reference;
  std::vector<GenomeFinding> findings;  // the explorer's shown ones, plus a hidden focus
  std::string custID;
  std::string accountType;
  std::optional<GenomeFinding> focus;
  ReportScreens reportScreens;
  std::vector<GenomeFinding> allFindings;
  std::vector<GhostBand> ghosts;
  std::set<std::string> ownedSources;
  std::vector<const GenomeReportSource*> ghostSources;
};

// One row of the finding list under the track.
struct ChromosomeListRow {
  const GenomeFinding* finding = nullptr;
  std::string title;
  std::string subtitle;
  bool inView = false;
};

// The gene sheet of a tapped gene.
struct GeneSheetFacts {
  struct PanelRow {
    const GenomeReportSource* source = nullptr;
    std::string note;
  };
  std::string symbol;
  std::string location;
  std::string status;
  std::vector<PanelRow> panels;
  std::string alsoReadBy;  // empty: none
  bool offersStore = false;
  bool offersResults = false;
};

// The chromosome screen without its widgets: the view window, the findings on the chromosome,
// the genes worth drawing, the selection and every text.
class ChromosomeScreenModel {
 public:
  static constexpr double kFocusSpan = 2'000'000;

  explicit ChromosomeScreenModel(ChromosomeScreenArguments arguments);

  const ChromosomeScreenArguments& arguments() const { return arguments_; }
  const ChromosomeInfo& info() const { return *info_; }
  TrackWindow& window() { return window_; }
  const TrackWindow& window() const { return window_; }
  const std::vector<const GenomeFinding*>& here() const { return here_; }
  const GenomeFinding* selected() const { return selected_; }
  void select(const GenomeFinding* finding) { selected_ = finding; }
  // The findings the sheets and the gene view read: all of the genome's, else the shown ones.
  const std::vector<GenomeFinding>& all() const;

  TrackLayout layout(double width) const;
  // "10 Mb – 20 Mb  ·  1p36.13" and "3 of your SNPs here".
  std::string headerRange() const;
  std::string headerCount() const;
  std::vector<ChromosomeListRow> listRows() const;
  // Zooms to a finding on this chromosome, keeping a narrower view.
  void zoomToFinding(const GenomeFinding& finding);
  GeneSheetFacts geneSheet(const GeneSpan& gene) const;

 private:
  ChromosomeScreenArguments arguments_;
  const ChromosomeInfo* info_;
  std::vector<const GenomeFinding*> here_;
  std::set<std::string> findingGenes_;
  std::vector<const GeneSpan*> panelGenes_;
  TrackWindow window_;
  const GenomeFinding* selected_ = nullptr;
};

}  // namespace ov
