#include "app/legacy_reports/widgets/allele_pips.h"

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "ui/paint_colour.h"
#include "ui/palette.h"

namespace ov {

namespace {
constexpr double kPip = 12;
constexpr double kGap = 3;
constexpr double kOutline = 1.5;
}  // namespace

AllelePips::AllelePips(std::optional<std::int64_t> copies, std::int64_t total, std::uint32_t color,
                       const std::string& alleleName)
    : copies_(copies),
      total_(std::max<std::int64_t>(total, 0)),
      color_(color),
      text_(allelePipsText(copies, total, alleleName)) {
  set_size_request(static_cast<int>(total_ * (kPip + kGap)), static_cast<int>(kPip));
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
  set_tooltip_text(text_);
  get_accessible()->set_name(text_);
}

bool AllelePips::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  const ui::Rgba outline =
      ui::Rgba::fromArgb(copies_ ? color_ : static_cast<std::uint32_t>(report_colors::grey));
  const ui::Rgba fill = ui::Rgba::fromArgb(color_);
  const double top = (get_allocated_height() - kPip) / 2;
  for (std::int64_t i = 0; i < total_; ++i) {
    const double cx = static_cast<double>(i) * (kPip + kGap) + kPip / 2;
    cr->begin_new_sub_path();
    cr->arc(cx, top + kPip / 2, (kPip - kOutline) / 2, 0, 2 * M_PI);
    ui::setSourceColour(cr, copies_ && i < *copies_ ? fill : ui::palette::kWhite);
    cr->fill_preserve();
    cr->set_line_width(kOutline);
    ui::setSourceColour(cr, outline);
    cr->stroke();
  }
  return true;
}

}  // namespace ov
