#include "app/genome_explorer/genome_pin_legend.h"

#include <gtkmm/box.h>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_painter.h"
#include "ui/css.h"

namespace ov {

namespace {

Gtk::Widget* entry(Gtk::Widget& mark, const std::string& text) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(mark, Gtk::PACK_SHRINK);
  auto* label = explorer_widgets::label(text);
  ui::setWidgetCss(*label, "font-size: 12px;");
  row->pack_start(*label, Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

GenomePinLegend::GenomePinLegend(bool showGhosts) : ui::WrapBox(14, 6) {
  set_name("pin-legend");
  const std::pair<std::optional<int>, const char*> kinds[] = {
      {0, "Matches reference"},
      {1, "One variant copy"},
      {2, "Two variant copies"},
      {std::nullopt, "Genotyped, strand unclear"}};
  for (const auto& [altCount, text] : kinds) {
    GenomeFinding sample;
    sample.alleles = Alleles{"C", "T"};
    sample.altCount = altCount;
    auto* pin = explorer_widgets::canvas(16, 16, [sample](const Cairo::RefPtr<Cairo::Context>& cr) {
      genome_painter::setColor(cr->cobj(), GenomeStyle::white);
      cr->arc(8, 8, 7.5, 0, 2 * M_PI);
      cr->fill();
      genome_painter::drawPin(cr->cobj(), {8, 8}, sample, 6);
    });
    add(*entry(*pin, text));
  }
  if (showGhosts) {
    auto* bar = explorer_widgets::canvas(5, 14, [](const Cairo::RefPtr<Cairo::Context>& cr) {
      genome_painter::setColor(cr->cobj(), GenomeStyle::gold);
      genome_painter::roundedRect(cr->cobj(), {0, 0, 5, 14}, 2);
      cr->fill();
    });
    add(*entry(*bar, "Read by panels you have not unlocked"));
  }
  show_all();
}

}  // namespace ov
