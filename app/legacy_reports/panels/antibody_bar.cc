#include "app/legacy_reports/panels/antibody_bar.h"

#include <atkmm/object.h>

#include <cmath>

#include "app/legacy_reports/panels/celiac_texts.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "ui/paint_colour.h"

namespace ov {

namespace {

constexpr double kHeight = 14;
constexpr double kRadius = 4;

void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double width) {
  const double r = std::min(kRadius, width / 2);
  cr->begin_new_sub_path();
  cr->arc(width - r, r, r, -M_PI / 2, 0);
  cr->arc(width - r, kHeight - r, r, 0, M_PI / 2);
  cr->arc(r, kHeight - r, r, M_PI / 2, M_PI);
  cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

void fill(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb) {
  ui::setSourceColour(cr, ui::Rgba::fromArgb(argb));
  cr->fill();
}

}  // namespace

AntibodyBar::AntibodyBar(double antibodyPct, double scale, std::uint32_t color,
                         const std::string& label)
    : antibodyPct_(antibodyPct), scale_(scale), color_(color) {
  set_size_request(-1, static_cast<int>(kHeight));
  set_hexpand(true);
  set_valign(Gtk::ALIGN_CENTER);
  get_accessible()->set_name(label);
}

double AntibodyBar::fillWidth() const {
  return antibodyFillWidth(antibodyPct_, scale_, get_allocated_width(), progress());
}

bool AntibodyBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width();
  if (width <= 0)
    return true;
  ui::paintInThemeVariant(cr);
  cr->translate(0, std::max((get_allocated_height() - kHeight) / 2, 0.0));
  roundedRect(cr, width);
  fill(cr, report_colors::border);
  if (const double filled = fillWidth(); filled > 0) {
    roundedRect(cr, filled);
    fill(cr, color_);
  }
  return true;
}

}  // namespace ov
