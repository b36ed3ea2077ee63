#include "app/legacy_reports/panels/diverging_drug_bars.h"

#include <pangomm/layout.h>

#include <algorithm>

#include "app/legacy_reports/panels/depression_view_texts.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "ui/icon.h"
#include "ui/paint_colour.h"

namespace ov {

namespace {

void setColor(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb) {
  ui::setSourceColour(cr, ui::Rgba::fromArgb(argb));
}

// A rectangle with rounded corners on one side.
void halfRounded(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r, bool right) {
  r = std::min({r, w / 2, h / 2});
  if (right) {
    cr->move_to(x, y);
    cr->line_to(x + w - r, y);
    cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
    cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
    cr->line_to(x, y + h);
  } else {
    cr->move_to(x + w, y);
    cr->line_to(x + w, y + h);
    cr->line_to(x + r, y + h);
    cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
    cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  }
  cr->close_path();
}

Gtk::Widget& legendHalf(const char* icon, std::uint32_t color, const char* word, bool left) {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  box->set_halign(left ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  auto* image = Gtk::manage(new ui::Icon(icon, 16, statusInk(color)));
  auto& label = reportLabel(word, {.size = 12, .color = report_colors::slate});
  label.set_line_wrap(false);
  // Icon then word in both halves; only the side of the axis they hug differs.
  box->pack_start(*image, Gtk::PACK_SHRINK);
  box->pack_start(label, Gtk::PACK_SHRINK);
  return *box;
}

// The legend's room over the name column: as wide as the column where there is room, but asking
// for none, so the page can narrow (the bars are then built again for the new width).
class NameColumnGap : public Gtk::Box {
 public:
  explicit NameColumnGap(int width) : width_(width) {}

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = 0;
    natural = width_;
  }

 private:
  int width_;
};

}  // namespace

DivergingBar::DivergingBar(std::int64_t reduced, std::int64_t better, std::int64_t scale)
    : reduced_(reduced), better_(better), scale_(std::max<std::int64_t>(scale, 1)) {
  set_size_request(-1, 18);
  set_hexpand(true);
}

bool DivergingBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  const double c = w / 2;
  const double u = (c - 22) / static_cast<double>(scale_);
  const double barH = 0.7 * h;
  const double top = (h - barH) / 2;
  const auto count = [&](std::int64_t n, double x, bool rightAligned) {
    auto layout = create_pango_layout(std::to_string(n));
    Pango::FontDescription font;
    font.set_size(11 * PANGO_SCALE);
    layout->set_font_description(font);
    int tw = 0, th = 0;
    layout->get_pixel_size(tw, th);
    setColor(cr, report_colors::ink);
    cr->move_to(rightAligned ? x - tw : x, (h - th) / 2);
    layout->show_in_cairo_context(cr);
  };
  if (better_ > 0) {
    const double len = static_cast<double>(better_) * u;
    setColor(cr, report_colors::green);
    halfRounded(cr, c + 1, top, len, barH, 4, true);
    cr->fill();
    count(better_, c + 1 + len + 4, false);
  }
  if (reduced_ > 0) {
    const double len = static_cast<double>(reduced_) * u;
    setColor(cr, report_colors::red);
    halfRounded(cr, c - 1 - len, top, len, barH, 4, false);
    cr->fill();
    count(reduced_, c - 1 - len - 4, true);
  }
  setColor(cr, 0xFF9E9E9E);
  cr->set_line_width(1.5);
  cr->move_to(c, 0);
  cr->line_to(c, h);
  cr->stroke();
  return true;
}

DivergingDrugBars::DivergingDrugBars(const std::vector<const DrugProfile*>& profiles,
                                     const ReportQuery& query, int width, OnTap onTap)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("diverging-drug-bars");
  std::int64_t scale = 1;
  for (const auto* p : profiles)
    scale = std::max({scale, p->better(), p->reduced()});
  const int nameWidth = std::min(130, static_cast<int>(0.32 * width));

  auto* legend = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  legend->set_margin_bottom(6);
  legend->pack_start(*Gtk::manage(new NameColumnGap(nameWidth)), Gtk::PACK_SHRINK);
  auto* halves = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  halves->set_homogeneous(true);
  halves->pack_start(legendHalf("trending_down", report_colors::red, "Reduced", true));
  halves->pack_start(legendHalf("trending_up", report_colors::green, "Better", false));
  legend->pack_start(*halves, Gtk::PACK_EXPAND_WIDGET);
  auto* trailing = Gtk::manage(new Gtk::Box());
  trailing->set_size_request(52, -1);
  legend->pack_start(*trailing, Gtk::PACK_SHRINK);
  pack_start(*legend, Gtk::PACK_SHRINK);

  for (const DrugProfile* profile : profiles) {
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
    row->set_margin_top(5);
    row->set_margin_bottom(5);
    auto* name = Gtk::manage(new HighlightedText(profile->name(), query, {.size = 13}));
    name->set_size_request(nameWidth, -1);
    name->set_max_width_chars(1);
    name->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*name, Gtk::PACK_SHRINK);
    auto* bar = Gtk::manage(new DivergingBar(profile->reduced(), profile->better(), scale));
    bar->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*bar, Gtk::PACK_EXPAND_WIDGET);
    auto& mixed =
        reportLabel(profile->mixed() > 0 ? " " + std::to_string(profile->mixed()) + " mixed" : "",
                    {.size = 11, .color = report_colors::slate});
    mixed.set_size_request(52, -1);
    mixed.set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(mixed, Gtk::PACK_SHRINK);
    auto& tap = tapArea(*row, drugBarLabel(*profile), [onTap, profile] { onTap(*profile); });
    tap.set_name("drug-bar-row");
    pack_start(tap, Gtk::PACK_SHRINK);
  }
}

}  // namespace ov
