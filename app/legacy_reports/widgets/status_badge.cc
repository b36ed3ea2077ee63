#include "app/legacy_reports/widgets/status_badge.h"

#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_text_style.h"
#include "ui/css.h"

namespace ov {

StatusBadge::StatusBadge(const StatusSpec& spec, const std::optional<std::string>& label)
    : ui::Pill(ui::PillStyle{.fill = ui::Rgba::fromArgb(spec.color).withAlpha(0.12),
                             .border = ui::Rgba::fromArgb(spec.color).withAlpha(0.6),
                             .paddingX = 10,
                             .paddingY = 4,
                             .radius = 20,
                             .spacing = 6}),
      icon_(spec.icon, 16, statusInk(spec.color)),
      text_(label.value_or(spec.label)) {
  set_halign(Gtk::ALIGN_START);
  text_.set_xalign(0);
  text_.set_line_wrap(true);
  ui::setWidgetCss(text_, ReportTextStyle{.size = 13, .weight = 600}.css());
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(text_, Gtk::PACK_SHRINK);
}

}  // namespace ov
