#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/genome_explorer/genome_findings_result.h"
#include "app/genome_explorer/genome_style.h"

namespace ov {

// Geometry of a chromosome track for one width and view: gene bars in up to four rows, pins in
// stacks of up to four, gold spans, ruler ticks, stack labels, and the hit tests. The track is
// 314 px tall.
class TrackLayout {
 public:
  static constexpr double kHeight = 314;
  static constexpr double kZoomHintSpan = 15'000'000;
  static constexpr double kLabelAllGenesSpan = 3'000'000;

  struct GeneRow {
    const GeneSpan* gene = nullptr;
    GenomeRect bar;
    bool labelled = false;
    bool covered = false;
  };
  struct Pin {
    const GenomeFinding* finding = nullptr;
    GenomePoint centre;
  };
  using Stack = std::vector<Pin>;  // bottom to top
  struct StackLabel {
    std::string text;
    GenomePoint anchor;  // centre of the text's top edge
  };

  // Every argument must outlive the layout. `findingGenes` holds upper-cased gene texts.
  TrackLayout(double width, const ChromosomeInfo& info, double start, double end,
              const std::set<std::string>& findingGenes,
              const std::vector<const GenomeFinding*>& here,
              const std::vector<const GeneSpan*>& panelGenes, const std::vector<GhostBand>& ghosts);

  double width() const { return width_; }
  double start() const { return start_; }
  double end() const { return end_; }
  double span() const { return end_ - start_; }
  const ChromosomeInfo& info() const { return info_; }
  const std::vector<GhostBand>& ghosts() const { return ghosts_; }

  // Track x of a base pair in the zoomed parts, and in the overview.
  double x(double bp) const;
  double overviewX(double bp) const;

  const std::vector<GeneRow>& geneRows() const { return geneRows_; }
  const std::vector<Pin>& pins() const { return pins_; }
  const std::vector<Stack>& stacks() const { return stacks_; }
  bool showsZoomHint() const { return span() > kZoomHintSpan; }

  std::optional<std::pair<double, double>> ghostSpan(const GhostBand& band) const;
  double rulerStep() const;
  std::vector<double> ticks() const;
  std::vector<StackLabel> stackLabels() const;

  const GenomeFinding* findingAt(GenomePoint point) const;
  const GeneSpan* geneAt(GenomePoint point) const;
  const GhostBand* ghostAt(GenomePoint point) const;

 private:
  double width_;
  const ChromosomeInfo& info_;
  double start_;
  double end_;
  const std::vector<GhostBand>& ghosts_;
  std::vector<GeneRow> geneRows_;
  std::vector<Pin> pins_;
  std::vector<Stack> stacks_;
};

}  // namespace ov
