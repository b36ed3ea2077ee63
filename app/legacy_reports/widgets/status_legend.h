#pragma once

#include <string>
#include <vector>

#include "app/legacy_reports/widgets/report_palette.h"
#include "ui/wrap_box.h"

namespace ov {

enum class LegendDensity { full, compact };

// One entry per segment: icon and "label count". Compact leaves out empty segments.
class StatusLegend : public ui::WrapBox {
 public:
  StatusLegend(const std::vector<BarSegment>& segments, LegendDensity density);
};

// "Typical 3".
std::string legendEntryText(const BarSegment& segment);

}  // namespace ov
