#pragma once

#include "app/legacy_reports/widgets/growing_area.h"

namespace ov {

// Two pulls drawn against each other from the middle of a track: protective to the left in green,
// risk to the right in red, growing in when first shown.
class TugOfWar : public GrowingArea {
 public:
  TugOfWar(double protective, double risk, bool compact);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double protective_;
  double risk_;
  double height_;
};

}  // namespace ov
