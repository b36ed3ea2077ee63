/*
 * Draws the four milk groups as a two by two grid of toggle buttons with column heads and row
 * labels. Each cell receives a finished look when the grid is built, paints it itself with cairo
 * and Pango, and reports a click by passing its group number to the grid's callback. Size requests
 * and placement both come from milkGroupGridLayout, so the height asked for a width fits the
 * rectangles used later.
 */
#include "app/legacy_reports/panels/milk_group_grid.h"

#include <pangomm/layout.h>

#include <cmath>

#include "app/legacy_reports/widgets/report_palette.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/paint_colour.h"
#include "ui/palette.h"

namespace ov {

namespace {

constexpr double kRadius = 10;
constexpr double kInset = 8;
constexpr double kPinSize = 16;

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, ui::Rgba c) {
  cr->set_source_rgba(c.red, c.green, c.blue, c.alpha);
}

// Four clockwise quarter arcs starting at the top right; cairo joins them with the straight sides.
// The new sub-path stops a stray line from an earlier current point.
void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                 double r) {
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

Pango::FontDescription cellFont(double size, bool bold) {
  Pango::FontDescription font("Sans");
  // An absolute size is in device units, so the font resolution setting doesn't scale it and the
  // text keeps its proportion to the fixed insets.
  font.set_absolute_size(size * Pango::SCALE);
  font.set_weight(bold ? Pango::WEIGHT_SEMIBOLD : Pango::WEIGHT_NORMAL);
  return font;
}

// Draws `text` at (x, y) no wider than `width`; returns its height.
double paintText(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, double size,
                 bool bold, ui::Rgba color, double x, double y, double width) {
  auto layout = Pango::Layout::create(cr);
  layout->set_font_description(cellFont(size, bold));
  // Pango takes a negative width as "don't wrap", so a very narrow cell is held at 1 pixel
  // instead.
  layout->set_width(static_cast<int>(std::max(width, 1.0) * Pango::SCALE));
  layout->set_wrap(Pango::WRAP_WORD_CHAR);
  layout->set_text(text);
  setSource(cr, color);
  cr->move_to(x, y);
  layout->show_in_cairo_context(cr);
  int w = 0;
  int h = 0;
  layout->get_pixel_size(w, h);
  return h;
}

Gtk::Label& headLabel(const std::string& text) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_line_wrap(true);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  ui::setWidgetCss(
      *label, "font-size: 12px; font-weight: 600; color: " + ui::palette::kTextGrey.css() + ";");
  return *label;
}

}  // namespace

void paintMilkGroupCell(const Cairo::RefPtr<Cairo::Context>& cr, const MilkGroupCellLook& look,
                        double width, double height) {
  if (width <= 0 || height <= 0)
    return;
  cr->save();
  // A stroke is centred on its path, so the path moves in by half the border. With a border of 2
  // it starts at 1 and is width - 2 wide, and the outer edge of the stroke meets the cell's edge.
  const double half = look.borderWidth / 2;
  roundedRect(cr, half, half, width - look.borderWidth, height - look.borderWidth, kRadius);
  const auto shown = [&cr](std::uint32_t argb) {
    return ui::paintColour(cr, ui::Rgba::fromArgb(argb));
  };
  if (look.fill) {
    setSource(cr, shown(*look.fill));
    // Keeps the path, which the border stroke below still needs.
    cr->fill_preserve();
  }
  setSource(cr, shown(look.border));
  cr->set_line_width(look.borderWidth);
  cr->stroke();
  const ui::Rgba ink = shown(report_colors::ink);
  // The pin takes its size plus a gap of 4 from the title: a cell 150 wide leaves 150 - 16 - 20 =
  // 114.
  const double textWidth = width - 2 * kInset - (look.pin ? kPinSize + 4 : 0);
  const double titleHeight = paintText(cr, look.title, 13, true, ink, kInset, kInset, textWidth);
  if (look.pin) {
    // This layout has no width limit and is never drawn; it measures the title on one line so the
    // pin can follow the text. A title 18 high puts the 16 pixel pin at 8 + 1 = 9 from the top.
    auto layout = Pango::Layout::create(cr);
    layout->set_font_description(cellFont(13, true));
    layout->set_text(look.title);
    int w = 0;
    int h = 0;
    layout->get_pixel_size(w, h);
    ui::paintIcon(cr, "person_pin", kInset + w + 4, kInset + (titleHeight - kPinSize) / 2, kPinSize,
                  shown(report_colors::teal));
  }
  paintText(cr, look.subtitle, 11, false, shown(report_colors::slate), kInset,
            kInset + titleHeight + 4, width - 2 * kInset);
  cr->restore();
}

MilkGroupCell::MilkGroupCell(MilkGroupCellLook look, std::function<void()> onTap)
    : look_(std::move(look)) {
  set_name("milk-group-cell");
  set_active(look_.selected);
  set_relief(Gtk::RELIEF_NONE);
  set_can_focus(true);
  ui::setAccessibleName(*this, look_.accessibleLabel);
  ui::setWidgetCss(*this, "background: none; border: none; box-shadow: none; padding: 0;");
  // Connected last on purpose: set_active on a toggle button emits clicked when the state changes,
  // which would run onTap while the cell is still being built.
  signal_clicked().connect(std::move(onTap));
}

// The base class isn't called, so nothing of the normal button is drawn. That is why the focus
// ring has to be rendered here, 2 pixels in from each side.
bool MilkGroupCell::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  paintMilkGroupCell(cr, look_, get_allocated_width(), get_allocated_height());
  if (has_visible_focus()) {
    get_style_context()->render_focus(cr, 2, 2, get_allocated_width() - 4,
                                      get_allocated_height() - 4);
  }
  return true;
}

MilkGroupGrid::MilkGroupGrid(const lactation::MilkGroup* own, int shownNumber,
                             std::function<void(int number)> onSelect) {
  set_name("milk-group-grid");
  // Column heads first, then row labels; on_size_allocate relies on this order.
  const char* heads[] = {"Secretor", "Non-secretor", "Lewis +", "Lewis \u2212"};
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    labels_[i] = &headLabel(heads[i]);
    // The position is a placeholder, as on_size_allocate sets the real one.
    put(*labels_[i], 0, 0);
  }
  const std::optional<int> ownNumber =
      own != nullptr ? std::optional<int>(own->number) : std::nullopt;
  for (int number = 1; number <= 4; ++number) {
    // The lambda holds its own copy of onSelect, so it stays valid after the constructor returns.
    // Group numbers start at 1 and array slots at 0, hence the shift below.
    auto* cell = Gtk::manage(new MilkGroupCell(milkGroupCellLook(number, ownNumber, shownNumber),
                                               [onSelect, number] { onSelect(number); }));
    cells_[static_cast<std::size_t>(number - 1)] = cell;
    put(*cell, 0, 0);
  }
}

Gtk::SizeRequestMode MilkGroupGrid::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

// The minimum is rounded up so that a fraction of a pixel is not lost.
void MilkGroupGrid::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = static_cast<int>(std::ceil(milkGroupGridMinimumWidth()));
  natural = static_cast<int>(kMilkGridWideWidth);
}

// Without a given width, the height is that of the natural width.
void MilkGroupGrid::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = static_cast<int>(std::ceil(milkGroupGridLayout(kMilkGridWideWidth).height));
}

void MilkGroupGrid::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                         int& natural) const {
  minimum = natural = static_cast<int>(std::ceil(milkGroupGridLayout(width).height));
}

void MilkGroupGrid::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const MilkGroupGridLayout layout = milkGroupGridLayout(allocation.get_width());
  const auto place = [&](Gtk::Widget& child, const GridRect& rect) {
    int minimum = 0;
    int natural = 0;
    // GTK expects a child to be measured before it is allocated; the results are not used, since
    // the layout decides the size.
    child.get_preferred_width(minimum, natural);
    child.get_preferred_height_for_width(static_cast<int>(rect.width), minimum, natural);
    // Layout rectangles are relative to the grid, while child allocations share the grid's own
    // coordinate space, so its origin is added. A grid at x 20 puts a rectangle at 10.6 on 20 + 11
    // = 31.
    Gtk::Allocation area(allocation.get_x() + static_cast<int>(std::round(rect.x)),
                         allocation.get_y() + static_cast<int>(std::round(rect.y)),
                         static_cast<int>(std::round(rect.width)),
                         static_cast<int>(std::round(rect.height)));
    child.size_allocate(area);
  };
  place(*labels_[0], layout.columnHeads[0]);
  place(*labels_[1], layout.columnHeads[1]);
  place(*labels_[2], layout.rowLabels[0]);
  place(*labels_[3], layout.rowLabels[1]);
  for (std::size_t i = 0; i < cells_.size(); ++i)
    place(*cells_[i], layout.cells[i]);
}

}  // namespace ov
