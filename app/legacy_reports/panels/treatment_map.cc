/*
 * Paints a scatter chart with Cairo and Pango and turns clicks and keys into selection callbacks.
 * Sizes follow from a width: geometry() measures the corner captions and derives the plot and
 * height, and the size request, drawing and hit test all go through it, so they agree. on_draw
 * paints the background and captions first, gives the caption boxes to the layout as reserved
 * room, then paints the dots and last their labels. The widget does not change its own selection;
 * it passes a name to onTap_ and keeps the one it was built with.
 */
#include "app/legacy_reports/panels/treatment_map.h"

#include <atkmm/object.h>
#include <gdk/gdkkeysyms.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/widgets/report_palette.h"
#include "ui/paint_colour.h"

namespace ov {

namespace {

constexpr std::uint32_t kMidGrey = 0xFFBDBDBD;

void setColor(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb, double alpha = 1) {
  ui::setSourceColour(cr, ui::Rgba::fromArgb(argb), alpha);
}

// Without a positive maxWidth the text breaks only at its own newlines. Pango takes sizes and
// widths in units of 1/PANGO_SCALE, hence the factors; the font size is 11 points. WRAP_WORD_CHAR
// splits a word only if it is too long for a line by itself.
Glib::RefPtr<Pango::Layout> textLayout(Gtk::Widget& widget, const std::string& text, int weight,
                                       double maxWidth = -1,
                                       Pango::Alignment align = Pango::ALIGN_LEFT) {
  auto layout = widget.create_pango_layout("");
  Pango::FontDescription font;
  font.set_family("Open Sans, sans-serif");
  font.set_size(static_cast<int>(11 * PANGO_SCALE));
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  layout->set_text(text);
  layout->set_alignment(align);
  if (maxWidth > 0) {
    layout->set_width(static_cast<int>(maxWidth * PANGO_SCALE));
    layout->set_wrap(Pango::WRAP_WORD_CHAR);
  }
  return layout;
}

// The text's own box: a wrapped, right-aligned layout starts to the right of its origin.
Pango::Rectangle boxOf(const Glib::RefPtr<Pango::Layout>& layout) {
  // The logical box is used instead of the ink, so a text's height depends on its font and lines
  // and not on which letters reach up or down.
  Pango::Rectangle ink, logical;
  layout->get_pixel_extents(ink, logical);
  return logical;
}

std::pair<double, double> sizeOf(const Glib::RefPtr<Pango::Layout>& layout) {
  const auto box = boxOf(layout);
  return {static_cast<double>(box.get_width()), static_cast<double>(box.get_height())};
}

// Where `layout` goes with its anchor at (x, y): horizontally 0 left, 0.5 centre, 1 right;
// vertically 0 top, 0.5 centre, 1 bottom.
MapRect textRect(const Glib::RefPtr<Pango::Layout>& layout, double x, double y, double ax,
                 double ay) {
  // A text of 40 by 16 anchored at (100, 50) with ax = 1 and ay = 0.5 gets left 100 - 40 = 60 and
  // top 50 - 8 = 42.
  const auto [w, h] = sizeOf(layout);
  return {x - ax * w, y - ay * h, w, h};
}

void drawText(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Pango::Layout>& layout,
              const MapRect& rect, std::uint32_t color) {
  // move_to sets the layout's origin, while `rect` says where the text's box should land, so the
  // box's offset is taken off. A right-aligned text 100 wide in a layout of 150 has an offset of
  // 50 and would otherwise be drawn 50 pixels too far right.
  const auto box = boxOf(layout);
  setColor(cr, color);
  cr->move_to(rect.left - box.get_x(), rect.top - box.get_y());
  layout->show_in_cairo_context(cr);
}

MapRect drawText(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Pango::Layout>& layout,
                 double x, double y, double ax, double ay, std::uint32_t color) {
  const MapRect rect = textRect(layout, x, y, ax, ay);
  drawText(cr, layout, rect, color);
  return rect;
}

// The two flags choose the plot corner that a caption is anchored in; `right` also aligns its
// lines to the right.
struct Corner {
  const char* text;
  bool right;
  bool bottom;
  std::uint32_t color;
};
// Upper left, upper right, lower left, lower right.
const Corner kCorners[] = {
    {"Reduced response,\nmore risk alleles", false, false, report_colors::ink},
    {"Better response,\nmore risk alleles", true, false, report_colors::slate},
    {"Reduced response,\nfewer risk alleles", false, true, report_colors::slate},
    {"Most favorable:\nbetter response, fewer risk alleles", true, true, report_colors::ink}};

// Measuring, placing and drawing a caption all use this layout. They must wrap alike, or the
// chart's height and the reserved boxes would not fit the text drawn.
Glib::RefPtr<Pango::Layout> cornerLayout(Gtk::Widget& widget, const Corner& corner, double width) {
  return textLayout(widget, corner.text, 600, TreatmentMapGeometry::screenCaptionWidth(width),
                    corner.right ? Pango::ALIGN_RIGHT : Pango::ALIGN_LEFT);
}

Glib::RefPtr<Pango::Layout> responseTitleLayout(Gtk::Widget& widget) {
  return textLayout(widget, "Predicted response from your genotypes →", 600);
}

}  // namespace

TreatmentMap::TreatmentMap(std::vector<MapItem> items, std::optional<std::string> selected,
                           OnTap onTap)
    : items_(std::move(items)), selected_(std::move(selected)), onTap_(std::move(onTap)) {
  set_name("treatment-map");
  // Key events go to the focused widget, so the chart has to accept focus, and a drawing area must
  // ask for button and key events before it receives them.
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK);
  std::string names;
  for (const auto& item : items_)
    names += (names.empty() ? "" : ", ") + item.name;
  // The chart is only painted, so the accessible name is where assistive tools find the
  // medications.
  get_accessible()->set_name("Treatment map: " + names);
  get_accessible()->set_role(Atk::ROLE_CHART);
}

TreatmentMapGeometry TreatmentMap::geometry(double width) const {
  // Only measures text in the widget's fonts.
  auto& widget = const_cast<TreatmentMap&>(*this);
  // The captions' wrap width depends on the chart's width alone, so they can be measured before
  // the height is known. The tallest one then decides whether the chart must grow.
  double tallest = 0;
  for (const Corner& corner : kCorners)
    tallest = std::max(tallest, sizeOf(cornerLayout(widget, corner, width)).second);
  return TreatmentMapGeometry::screen(width, tallest);
}

// The caption boxes are not reserved here. That is enough for hit tests, which use just positions
// and radii, but labels placed with this layout could cross the captions.
TreatmentMapLayout TreatmentMap::layout() const {
  return TreatmentMapLayout(items_, geometry(get_allocated_width()));
}

TreatmentMap::Captions TreatmentMap::captions() {
  const double width = get_allocated_width();
  const MapRect plot = geometry(width).plot;
  Captions placed;
  for (const Corner& corner : kCorners) {
    placed.corners.push_back(textRect(cornerLayout(*this, corner, width),
                                      corner.right ? plot.right() - 8 : plot.left + 8,
                                      corner.bottom ? plot.bottom() - 6 : plot.top + 6,
                                      corner.right ? 1 : 0, corner.bottom ? 1 : 0));
  }
  // Under the plot's middle, moved in where it would reach past the chart's side.
  const double titleWidth = sizeOf(responseTitleLayout(*this)).first;
  // With the plot's middle at 174, a chart 300 wide and a title 260 wide, x becomes 300 - 130 =
  // 170 and the title ends at the chart's side. If the title is wider than the chart, the outer
  // max wins and it starts at 0.
  const double x =
      std::max(titleWidth / 2, std::min(plot.left + plot.width / 2, width - titleWidth / 2));
  placed.responseTitle = textRect(responseTitleLayout(*this), x, plot.bottom() + 22, 0.5, 0);
  return placed;
}

// A tap that meets no dot is reported too, as nullopt, so the receiver can tell it from a tap on a
// medication.
void TreatmentMap::tapAt(MapPoint point) {
  const auto layout = this->layout();
  const auto hit = layout.hit(point);
  if (onTap_)
    onTap_(hit ? std::optional<std::string>(layout.items()[*hit].name) : std::nullopt);
}

Glib::RefPtr<Pango::Layout> TreatmentMap::axisTitleLayout(const MapRect& plot) {
  // No-break spaces keep "(avg. copies) →" whole: wrapped, the arrow stood alone on a line.
  const char* text = "Side-effect risk alleles you carry (avg.\u00A0copies)\u00A0→";
  auto title = textLayout(*this, text, 600);
  // The title is turned when drawn, so its width is compared with the plot's height. One that fits
  // keeps its unwrapped layout.
  if (sizeOf(title).first > plot.height)
    title = textLayout(*this, text, 600, plot.height, Pango::ALIGN_CENTER);
  return title;
}

TreatmentMap::AxisTitle TreatmentMap::axisTitle() {
  const MapRect plot = geometry(get_allocated_width()).plot;
  const auto title = axisTitleLayout(plot);
  const auto [w, h] = sizeOf(title);
  // The axis numbers are right-aligned 6 left of the plot, so the width of a digit gives their
  // left edge.
  const double numbers = sizeOf(textLayout(*this, "2", 400)).first;
  std::vector<std::string> lines;
  // Pango gives line starts and lengths in bytes. The title has multi-byte characters, so it is
  // cut as a std::string and not as a ustring, which counts characters.
  const std::string text = title->get_text();
  for (int i = 0; i < title->get_line_count(); ++i) {
    const auto line = title->get_line(i);
    lines.push_back(text.substr(static_cast<std::size_t>(line->get_start_index()),
                                static_cast<std::size_t>(line->get_length())));
  }
  // Width and height change places because of the turn. A title of 180 by 15 beside a plot with
  // top 16 and height 200 gets top 16 + 100 - 90 = 26, width 15 and height 180.
  return {{2, plot.top + plot.height / 2 - w / 2, h, w}, plot.left - 6 - numbers, lines};
}

Gtk::SizeRequestMode TreatmentMap::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void TreatmentMap::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 200;
  natural = 500;
}

void TreatmentMap::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                        int& natural) const {
  minimum = natural = static_cast<int>(geometry(width).height);
}

// This answers a request made without a width, so it assumes 500, the natural width given above;
// the two belong together.
void TreatmentMap::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = static_cast<int>(geometry(500).height);
}

bool TreatmentMap::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  const double width = get_allocated_width();
  const auto geometry = this->geometry(width);
  const MapRect& plot = geometry.plot;
  // The middle lines stand for a response score of 0 and a risk score of 1, which the layout's
  // position() also puts at half the plot's width and height.
  const double cx = plot.left + plot.width / 2;
  const double cy = plot.top + plot.height / 2;

  // Just two quadrants are tinted: green at the lower right for a better response with fewer risk
  // alleles, red at the upper left for the opposite.
  setColor(cr, report_colors::green, 0.06);
  cr->rectangle(cx, cy, plot.right() - cx, plot.bottom() - cy);
  cr->fill();
  setColor(cr, report_colors::red, 0.06);
  cr->rectangle(plot.left, plot.top, cx - plot.left, cy - plot.top);
  cr->fill();
  setColor(cr, report_colors::border);
  cr->set_line_width(1);
  cr->rectangle(plot.left + 0.5, plot.top + 0.5, plot.width - 1, plot.height - 1);
  cr->stroke();
  setColor(cr, kMidGrey);
  cr->set_line_width(1.2);
  cr->move_to(cx, plot.top);
  cr->line_to(cx, plot.bottom());
  cr->move_to(plot.left, cy);
  cr->line_to(plot.right(), cy);
  cr->stroke();

  const std::uint32_t slate = report_colors::slate;
  drawText(cr, textLayout(*this, "2", 400), plot.left - 6, plot.top, 1, 0.5, slate);
  drawText(cr, textLayout(*this, "1", 400), plot.left - 6, cy, 1, 0.5, slate);
  drawText(cr, textLayout(*this, "0", 400), plot.left - 6, plot.bottom(), 1, 0.5, slate);
  {
    const auto title = axisTitleLayout(plot);
    const auto box = boxOf(title);
    // `area` is already in turned form. The origin moves to its centre before the quarter turn,
    // after which the text reads from bottom to top; restore() ends the turn for the drawing that
    // follows.
    const MapRect area = axisTitle().area;
    cr->save();
    cr->translate(area.left + area.width / 2, area.top + area.height / 2);
    cr->rotate(-M_PI / 2);
    setColor(cr, slate);
    cr->move_to(-box.get_width() / 2.0 - box.get_x(), -box.get_height() / 2.0 - box.get_y());
    title->show_in_cairo_context(cr);
    cr->restore();
  }
  drawText(cr, textLayout(*this, "Reduced", 400), plot.left, plot.bottom() + 4, 0, 0, slate);
  drawText(cr, textLayout(*this, "No lean", 400), cx, plot.bottom() + 4, 0.5, 0, slate);
  drawText(cr, textLayout(*this, "Better", 400), plot.right(), plot.bottom() + 4, 1, 0, slate);
  const Captions texts = captions();
  drawText(cr, responseTitleLayout(*this), texts.responseTitle, slate);
  // The captions' boxes are reserved so that medication names keep clear of them. Dots go where
  // their scores put them and may lie over a caption.
  auto withCaptions = geometry;
  for (std::size_t i = 0; i < std::size(kCorners); ++i)
    drawText(cr, cornerLayout(*this, kCorners[i], width), texts.corners[i], kCorners[i].color);
  withCaptions.reserved = texts.corners;

  const TreatmentMapLayout layout(items_, withCaptions);
  // A name is measured in the weight it is drawn with below, 700 if selected. The two must match,
  // since a bold name is wider and could outgrow the room found for it.
  const auto placed =
      layout.place([this](const std::string& name,
                          bool bold) { return sizeOf(textLayout(*this, name, bold ? 700 : 400)); },
                   selected_);
  // The dots come biggest first, so smaller ones are painted on top and stay visible where they
  // overlap.
  for (const auto& dot : placed) {
    const bool selected = selected_ == layout.items()[dot.index].name;
    setColor(cr, report_colors::teal, selected ? 0.95 : 0.75);
    cr->arc(dot.centre.x, dot.centre.y, dot.radius, 0, 2 * M_PI);
    cr->fill();
    ui::setSourceColour(cr, ui::palette::kWhite);
    cr->set_line_width(2);
    // fill() has used up the path, so the circle is traced again for its outline.
    cr->arc(dot.centre.x, dot.centre.y, dot.radius, 0, 2 * M_PI);
    cr->stroke();
    if (selected) {
      setColor(cr, report_colors::ink);
      cr->arc(dot.centre.x, dot.centre.y, dot.radius + 3, 0, 2 * M_PI);
      cr->stroke();
    }
  }
  // Names get their own pass after all dots, so no dot is painted over a name. A dot for which no
  // room was found stays without one.
  for (const auto& dot : placed) {
    if (!dot.label)
      continue;
    const std::string& name = layout.items()[dot.index].name;
    drawText(cr, textLayout(*this, name, selected_ == name ? 700 : 400), dot.label->left,
             dot.label->top, 0, 0, report_colors::ink);
  }
  if (has_focus()) {
    auto style = get_style_context();
    style->render_focus(cr, 1, 1, width - 2, get_allocated_height() - 2);
  }
  return true;
}

// GTK reports a double click as an extra event after the two presses. The type check leaves that
// one out, so it causes no third tap.
bool TreatmentMap::on_button_press_event(GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS || event->button != 1)
    return false;
  grab_focus();
  tapAt({event->x, event->y});
  return true;
}

bool TreatmentMap::on_key_press_event(GdkEventKey* event) {
  if (items_.empty() || !onTap_)
    return false;
  // With no selection, or a name not in the list, this is end() and `index` equals the size, so
  // the arrow cases test for it before they use `index`. The order is that of items_, not of the
  // dots on the chart.
  const auto current = std::find_if(items_.begin(), items_.end(),
                                    [&](const MapItem& i) { return selected_ == i.name; });
  const auto index = static_cast<std::size_t>(current - items_.begin());
  switch (event->keyval) {
    case GDK_KEY_Right:
    case GDK_KEY_Down:
      // The last item leads back to the first: with 3 items, index 2 gives (2 + 1) % 3 = 0. With
      // nothing selected the walk starts at the first.
      onTap_(items_[current == items_.end() ? 0 : (index + 1) % items_.size()].name);
      return true;
    case GDK_KEY_Left:
    case GDK_KEY_Up:
      // Index 0 is tested before the subtraction because the type is unsigned and 0 - 1 would wrap
      // to a huge number.
      onTap_(items_[current == items_.end() || index == 0 ? items_.size() - 1 : index - 1].name);
      return true;
    case GDK_KEY_Escape:
      // With nothing to clear, Escape is left unhandled so that it can still act elsewhere in the
      // window.
      if (!selected_)
        return false;
      onTap_(std::nullopt);
      return true;
    default:
      return false;
  }
}

}  // namespace ov
