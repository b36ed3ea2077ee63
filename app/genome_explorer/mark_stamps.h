#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>

#include "app/genome_explorer/genome_style.h"

namespace ov {

// Paints many copies of a few small marks (pins) fast. Each kind of mark is drawn once per quarter
// pixel of offset at the target's device scale and then copied pixel for pixel, which looks like
// painting each copy as a path. On a rotated or skewed context every copy is drawn as a path.
// While it exists the context may be in device space: paint nothing else through it.
class MarkStamps {
 public:
  // Draws one mark of a kind centred on `centre`, in the units `MarkStamps` was made with.
  using Draw = std::function<void(cairo_t*, GenomePoint centre)>;

  // `reach`: how far a mark extends from its centre, in user units, stroke included.
  MarkStamps(cairo_t* cr, double reach);
  ~MarkStamps();
  MarkStamps(const MarkStamps&) = delete;
  MarkStamps& operator=(const MarkStamps&) = delete;

  // `kind` names what `draw` draws: marks of one kind must look the same.
  void paint(std::uint64_t kind, GenomePoint centre, const Draw& draw);

  // Sub-pixel offsets a stamp is made for, per axis.
  static constexpr int kPhases = 4;

 private:
  cairo_t* cr_;
  bool stamping_ = false;
  cairo_matrix_t matrix_{};
  double deviceScaleX_ = 1;
  double deviceScaleY_ = 1;
  double offsetX_ = 0;
  double offsetY_ = 0;
  int half_ = 0;  // pixels from a stamp's centre pixel to its edge
  std::map<std::tuple<std::uint64_t, int, int>, cairo_pattern_t*> stamps_;
};

}  // namespace ov
