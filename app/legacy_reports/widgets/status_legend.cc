#include "app/legacy_reports/widgets/status_legend.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_text_style.h"
#include "ui/css.h"
#include "ui/icon.h"

namespace ov {

std::string legendEntryText(const BarSegment& segment) {
  return segment.spec.label + " " + std::to_string(segment.count);
}

StatusLegend::StatusLegend(const std::vector<BarSegment>& segments, LegendDensity density)
    : ui::WrapBox(density == LegendDensity::compact ? 10 : 16, 4) {
  const bool compact = density == LegendDensity::compact;
  for (const BarSegment& segment : segments) {
    if (compact && segment.count <= 0) {
      continue;
    }
    auto* entry = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
    entry->pack_start(*Gtk::manage(new ui::Icon(segment.spec.icon, compact ? 14 : 16,
                                                statusInk(segment.spec.color))),
                      Gtk::PACK_SHRINK);
    auto* text = Gtk::manage(new Gtk::Label(legendEntryText(segment)));
    ui::setWidgetCss(*text, ReportTextStyle{.size = compact ? 12.0 : 13.0}.css());
    entry->pack_start(*text, Gtk::PACK_SHRINK);
    add(*entry);
  }
  show_all();
}

}  // namespace ov
