#pragma once

#include "ui/wrap_box.h"

namespace ov {

// What the four kinds of pin mean and, when gold marks are shown, what gold means.
class GenomePinLegend : public ui::WrapBox {
 public:
  explicit GenomePinLegend(bool showGhosts);
};

}  // namespace ov
