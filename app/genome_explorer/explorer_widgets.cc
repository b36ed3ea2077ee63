/*
 * Makes the small widgets that the explorer's cards and sheets are built from. The widgets are
 * managed, so the container they are added to owns and deletes them; dot is a canvas with a fixed
 * painter.
 */
#include "app/genome_explorer/explorer_widgets.h"

#include <gtkmm/box.h>

#include "app/genome_explorer/genome_painter.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/paint_colour.h"
#include "ui/palette.h"

namespace ov::explorer_widgets {

Gtk::Label* label(const std::string& text, TextKind kind, std::uint32_t argb) {
  auto* shown = Gtk::make_managed<Gtk::Label>(text);
  shown->set_xalign(0);
  shown->set_line_wrap(true);
  shown->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // Each fragment ends in a semicolon so that the colour can be appended to any of them.
  std::string css;
  switch (kind) {
    case TextKind::body:
      break;
    case TextKind::title:
      css = "font-size: 22px; font-weight: bold;";
      break;
    case TextKind::heading:
      css = "font-size: 16px; font-weight: bold;";
      break;
    case TextKind::semiBold:
      css = "font-weight: 600;";
      break;
    case TextKind::muted:
      ui::addClasses(*shown, {"ov-muted"});
      break;
    case TextKind::small:
      ui::addClasses(*shown, {"ov-muted"});
      css = "font-size: 12px;";
      break;
  }
  // Zero means that no colour was asked for, and the theme's own colour stays.
  if (argb != 0)
    css += "color: " + ui::Rgba::fromArgb(argb).css() + ";";
  if (!css.empty())
    ui::setWidgetCss(*shown, css);
  return shown;
}

Gtk::Button* iconButton(const std::string& icon, const std::string& text, const char* cssClass) {
  // Wrapped in a string_view to compare characters; comparing the bare pointers would compare
  // addresses.
  const bool filled = std::string_view(cssClass) == "ov-filled-button";
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(
      *Gtk::make_managed<ui::Icon>(icon, 18, filled ? ui::palette::kWhite : ui::palette::kTeal),
      Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
  button->add(*row);
  if (std::string_view(cssClass) == "ov-text-button")
    button->set_relief(Gtk::RELIEF_NONE);
  ui::addClasses(*button, {cssClass});
  return button;
}

Gtk::DrawingArea* canvas(int width, int height,
                         std::function<void(const Cairo::RefPtr<Cairo::Context>&)> paint) {
  auto* area = Gtk::make_managed<Gtk::DrawingArea>();
  area->set_size_request(width, height);
  area->set_valign(Gtk::ALIGN_CENTER);
  area->set_halign(Gtk::ALIGN_START);
  // The painter is moved into the handler because drawing happens after this function has
  // returned. The theme variant is applied before each paint, and returning true ends the handling
  // of the draw signal.
  area->signal_draw().connect([paint = std::move(paint)](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::paintInThemeVariant(cr);
    paint(cr);
    return true;
  });
  return area;
}

Gtk::DrawingArea* dot(std::uint32_t argb, int diameter) {
  // Captures by value, since the parameters are gone when the draw runs. A diameter of 10 gives a
  // circle of radius 5 around (5, 5), filling the canvas.
  return canvas(diameter, diameter, [argb, diameter](const Cairo::RefPtr<Cairo::Context>& cr) {
    genome_painter::setColor(cr->cobj(), argb);
    cr->arc(diameter / 2.0, diameter / 2.0, diameter / 2.0, 0, 2 * M_PI);
    cr->fill();
  });
}

}  // namespace ov::explorer_widgets
