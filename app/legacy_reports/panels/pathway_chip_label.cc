#include "app/legacy_reports/panels/pathway_chip_label.h"

#include <gdkmm/general.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/widgets/report_text_style.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/theme.h"

namespace ov {

namespace {

constexpr int kIconSize = 13;
constexpr int kLegendIconSize = 14;
constexpr int kGap = 4;
constexpr int kInset = 9;
constexpr int kBadgeInset = 5;
constexpr double kBadgeFontPx = 10;

}  // namespace

PathwayChipLabel::PathwayChipLabel(const std::string& gene, const std::string& icon, ui::Rgba color,
                                   bool emphasised, std::uint32_t textColor, std::string badge)
    : Gtk::Label(gene),
      icon_(icon),
      color_(color),
      iconSize_(kIconSize),
      iconInset_(kInset),
      badge_(std::move(badge)) {
  set_xalign(0);
  // A gene name is one word; it never wraps.
  ui::setWidgetCss(
      *this,
      ReportTextStyle{.size = 12, .weight = emphasised ? 600 : 400, .color = textColor}.css() +
          " background-color: " + (emphasised ? color.withAlpha(0.12) : ui::palette::kWhite).css() +
          "; border: " + (emphasised ? "1.5px" : "1px") + " solid " + color.css() +
          "; border-radius: 9999px; padding: 3px " + std::to_string(kInset) + "px 3px " +
          std::to_string(kInset + kIconSize + kGap) + "px;");
}

PathwayChipLabel::PathwayChipLabel(const std::string& text, const std::string& icon, ui::Rgba color)
    : Gtk::Label(text), icon_(icon), color_(color), iconSize_(kLegendIconSize), iconInset_(0) {
  set_xalign(0);
  // As wide as a report label of the same text, which asks for room for a few words.
  set_width_chars(static_cast<int>(std::min<std::size_t>(get_text().size(), 12)));
  ui::setWidgetCss(*this, ReportTextStyle{.size = 12}.css() +
                              " padding-left: " + std::to_string(kLegendIconSize + kGap) + "px;");
}

Glib::RefPtr<Pango::Layout> PathwayChipLabel::badgeLayout() const {
  if (!badgeLayout_ && !badge_.empty()) {
    auto* self = const_cast<PathwayChipLabel*>(this);
    badgeLayout_ = self->create_pango_layout(badge_);
    Pango::FontDescription font = self->get_pango_context()->get_font_description();
    font.set_absolute_size(kBadgeFontPx * PANGO_SCALE);
    font.set_weight(Pango::WEIGHT_BOLD);
    badgeLayout_->set_font_description(font);
  }
  return badgeLayout_;
}

int PathwayChipLabel::badgeSpace() const {
  auto layout = badgeLayout();
  if (!layout)
    return 0;
  int width = 0, height = 0;
  layout->get_pixel_size(width, height);
  return kGap + width + 2 * kBadgeInset;
}

void PathwayChipLabel::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Label::get_preferred_width_vfunc(minimum, natural);
  const int extra = badgeSpace();
  minimum += extra;
  natural += extra;
}

void PathwayChipLabel::get_preferred_width_for_height_vfunc(int height, int& minimum,
                                                            int& natural) const {
  Gtk::Label::get_preferred_width_for_height_vfunc(height, minimum, natural);
  const int extra = badgeSpace();
  minimum += extra;
  natural += extra;
}

void PathwayChipLabel::on_style_updated() {
  Gtk::Label::on_style_updated();
  badgeLayout_.reset();
}

bool PathwayChipLabel::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  Gtk::Label::on_draw(cr);
  auto context = get_style_context();
  const Gtk::Border border = context->get_border(context->get_state());
  const int height = get_allocated_height();
  const ui::ThemeVariant variant = ui::currentThemeVariant();
  // The icon keeps the colour's alpha over the variant's opaque colour, as ui::Icon does.
  const ui::Rgba shown = ui::forVariant(color_.withAlpha(1), variant).withAlpha(color_.alpha);
  const int scale = std::max(1, get_scale_factor());
  const double iconY = std::floor((height - iconSize_) / 2.0);
  cr->save();
  cr->set_source(ui::sharedIconSurface(icon_, iconSize_, shown, scale),
                 border.get_left() + iconInset_, iconY);
  cr->paint();
  cr->restore();
  if (auto layout = badgeLayout()) {
    int textWidth = 0, textHeight = 0;
    layout->get_pixel_size(textWidth, textHeight);
    const Gtk::Border padding = context->get_padding(context->get_state());
    const double x = border.get_left() + padding.get_left() +
                     get_layout()->get_pixel_logical_extents().get_width() + kGap;
    const double y = std::floor((height - textHeight) / 2.0);
    const double width = textWidth + 2 * kBadgeInset;
    const double radius = textHeight / 2.0;
    const ui::Rgba fill = ui::forVariant(ui::palette::kTeal, variant);
    const ui::Rgba ink = ui::forVariant(ui::palette::kWhite, variant);
    cr->save();
    cr->begin_new_sub_path();
    cr->arc(x + radius, y + radius, radius, M_PI / 2, 3 * M_PI / 2);
    cr->arc(x + width - radius, y + radius, radius, -M_PI / 2, M_PI / 2);
    cr->close_path();
    cr->set_source_rgba(fill.red, fill.green, fill.blue, fill.alpha);
    cr->fill();
    cr->set_source_rgba(ink.red, ink.green, ink.blue, ink.alpha);
    cr->move_to(x + kBadgeInset, y);
    layout->show_in_cairo_context(cr);
    cr->restore();
  }
  return true;
}

}  // namespace ov
