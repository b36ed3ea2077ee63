#pragma once

#include <cstdint>
#include <string>

#include "app/hormone/hormone_gene.h"
#include "ui/pill.h"

namespace ov {

// A gene's activity trend as a small tinted pill with its icon and label.
class HormoneTrendBadge : public ui::Pill {
 public:
  explicit HormoneTrendBadge(GeneTrend trend);
};

}  // namespace ov
