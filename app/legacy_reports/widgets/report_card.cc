#include "app/legacy_reports/widgets/report_card.h"

namespace ov {

ReportCard::ReportCard(Gtk::Widget& child, int inset)
    : ui::Card(child, ui::CardStyle{.radius = 14, .inset = inset}) {
  set_hexpand(true);
}

ReportCard::ReportCard(int spacing, int inset)
    : ui::Card(ui::CardStyle{.radius = 14, .inset = inset}) {
  set_spacing(spacing);
  set_hexpand(true);
}

}  // namespace ov
