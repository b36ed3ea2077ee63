#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/genome_explorer/genome_findings_result.h"
#include "app/genome_explorer/genome_style.h"

namespace ov {

// Geometry of the whole-genome map for one width: chromosome bodies to scale, tap cells, gold
// marks of locked panels, and pins in up to three lanes beside each chromosome.
class KaryogramLayout {
 public:
  using Ghosts = std::vector<std::pair<std::string, std::vector<GhostBand>>>;

  struct Pin {
    GenomePoint centre;
    const GenomeFinding* finding = nullptr;
    int lane = 0;
  };
  struct GhostMark {
    GenomeRect rect;
    const GhostBand* band = nullptr;
  };

  // The map's height for an offered width.
  static double heightFor(double width);

  // `reference`, `findings` and `ghosts` must outlive the layout.
  KaryogramLayout(double width, const GenomeReference& reference,
                  const std::vector<GenomeFinding>& findings, const Ghosts& ghosts);

  int rows() const { return rows_; }
  double width() const { return width_; }
  double height() const { return height_; }
  double pinRadius() const { return pinRadius_; }
  const std::map<std::string, GenomeRect>& rects() const { return rects_; }
  const std::map<std::string, GenomeRect>& cells() const { return cells_; }
  const std::vector<GhostMark>& ghostMarks() const { return ghostMarks_; }
  const std::vector<Pin>& pins() const { return pins_; }

  const GenomeFinding* pinAt(GenomePoint point) const;
  const GhostBand* ghostAt(GenomePoint point) const;
  std::optional<std::string> chromosomeAt(GenomePoint point) const;

 private:
  int rows_ = 1;
  double width_ = 0;
  double height_ = 0;
  double pinRadius_ = 0;
  std::map<std::string, GenomeRect> rects_;
  std::map<std::string, GenomeRect> cells_;
  std::vector<GhostMark> ghostMarks_;
  std::vector<Pin> pins_;
};

}  // namespace ov
