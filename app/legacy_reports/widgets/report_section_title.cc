#include "app/legacy_reports/widgets/report_section_title.h"

#include "app/legacy_reports/widgets/report_text_style.h"
#include "ui/css.h"
#include "ui/label_wrap.h"

namespace ov {

ReportSectionTitle::ReportSectionTitle(const std::string& title,
                                       const std::optional<std::string>& subtitle)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), title_(title) {
  set_margin_top(24);
  set_margin_bottom(8);
  title_.set_xalign(0);
  ui::wrapCheaply(title_, Pango::WRAP_WORD);
  ui::setWidgetCss(title_, ReportTextStyle{.size = 18, .weight = 600}.css());
  pack_start(title_, Gtk::PACK_SHRINK);
  if (subtitle) {
    subtitle_.set_text(*subtitle);
    subtitle_.set_xalign(0);
    ui::wrapCheaply(subtitle_, Pango::WRAP_WORD);
    ui::setWidgetCss(subtitle_, ReportTextStyle{.size = 13, .color = report_colors::slate}.css());
    pack_start(subtitle_, Gtk::PACK_SHRINK);
  }
}

}  // namespace ov
