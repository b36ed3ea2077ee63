#pragma once

#include "ui/card.h"

namespace ov {

// The card every visual report is built of: full width, white, a thin border, radius 14.
class ReportCard : public ui::Card {
 public:
  // `child` is a managed widget; views use an inset of 16, some 12 or 24, 0 for lists.
  explicit ReportCard(Gtk::Widget& child, int inset = 16);
  // A card that is itself the column of its children, `spacing` apart: one box less per card.
  explicit ReportCard(int spacing, int inset = 16);
};

}  // namespace ov
