/*
 * Shows the map in a widget and turns clicks into handler calls. The event box owns the data and
 * catches clicks on the map, while the inner surface asks for a size, places the chromosome
 * buttons and paints. Sizing, painting and hit testing share one cached layout, so what is drawn
 * and what is tapped agree. That layout points into `findings_` and `ghosts_`, so neither may
 * change while it exists.
 */
#include "app/genome_explorer/karyogram_view.h"

#include <map>

#include "app/genome_explorer/genome_painter.h"
#include "ui/css.h"
#include "ui/paint_colour.h"

namespace ov {

KaryogramView::KaryogramView(std::shared_ptr<const GenomeReference> reference,
                             std::vector<GenomeFinding> findings, KaryogramLayout::Ghosts ghosts,
                             Handlers handlers, PinColoring coloring)
    : reference_(std::move(reference)),
      findings_(std::move(findings)),
      ghosts_(std::move(ghosts)),
      handlers_(std::move(handlers)),
      coloring_(coloring),
      surface_(*this) {
  set_name("karyogram");
  // Taps land on the map; the chromosome buttons' own input windows stay above it.
  set_visible_window(false);
  set_above_child(false);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  signal_button_release_event().connect([this](GdkEventButton* event) {
    if (event->button == 1)
      tapAt(event->x, event->y);
    // Releases of any button stop here, though only the left one acts.
    return true;
  });
  surface_.get_accessible()->set_name("Genome map");
  add(surface_);

  std::map<std::string, int> counts;
  for (const GenomeFinding& finding : findings_)
    ++counts[finding.chrom];
  for (const std::string& chrom : drawnChromosomes()) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    // Indexing the map adds a zero for a chromosome without findings, so its button reads "0
    // SNPs".
    const int count = counts[chrom];
    const std::string name =
        "Chromosome " + chrom + ", " + std::to_string(count) + (count == 1 ? " SNP" : " SNPs");
    button->set_tooltip_text(name);
    button->get_accessible()->set_name(name);
    button->set_relief(Gtk::RELIEF_NONE);
    ui::setWidgetCss(*button,
                     "background: transparent; border: none; box-shadow: none; "
                     "min-height: 0; min-width: 0; padding: 0;");
    // `chrom` is captured by value, so the handler does not depend on the loop's reference.
    button->signal_clicked().connect([this, chrom] {
      if (handlers_.onChromosome)
        handlers_.onChromosome(chrom);
    });
    // The position is provisional; `on_size_allocate` sets the real one.
    surface_.put(*button, 0, 0);
    chromosomeButtons_.emplace_back(chrom, button);
  }
  show_all();
}

// Width is a sufficient cache key, because the height follows from it and the data stays fixed. A
// returned reference is valid only until a call at another width replaces the layout. The floor of
// 1 covers calls made before the surface has a size.
const KaryogramLayout& KaryogramView::layout() {
  const double width = std::max(1, surface_.get_allocated_width());
  if (!layout_ || layout_->width() != width)
    layout_ = std::make_unique<KaryogramLayout>(width, *reference_, findings_, ghosts_);
  return *layout_;
}

void KaryogramView::tapAt(double x, double y) {
  const KaryogramLayout& map = layout();
  const GenomePoint point{x, y};
  // Pins take priority over gold marks, and marks over chromosomes. A hit on a pin ends the search
  // even when no finding handler is set.
  if (const GenomeFinding* finding = map.pinAt(point)) {
    if (handlers_.onFinding)
      handlers_.onFinding(*finding);
    return;
  }
  // Without a ghost handler, a tap on a mark goes on to the chromosome lookup.
  if (handlers_.onGhost) {
    if (const GhostBand* band = map.ghostAt(point)) {
      handlers_.onGhost(*band);
      return;
    }
  }
  if (auto chrom = map.chromosomeAt(point); chrom && handlers_.onChromosome)
    handlers_.onChromosome(*chrom);
}

Gtk::SizeRequestMode KaryogramView::Surface::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void KaryogramView::Surface::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 240;
  // 1000 px is the narrowest width at which the layout uses a single row.
  natural = 1000;
}

void KaryogramView::Surface::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = static_cast<int>(KaryogramLayout::heightFor(1000));
}

void KaryogramView::Surface::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                                  int& natural) const {
  minimum = natural = static_cast<int>(KaryogramLayout::heightFor(width));
}

// Each chromosome's button lies under its drawing, where its name is painted: never over a pin
// or a gold mark.
void KaryogramView::Surface::on_size_allocate(Gtk::Allocation& allocation) {
  // This has to come first, since `layout()` reads the surface's allocated width and would
  // otherwise use the old one.
  set_allocation(allocation);
  const KaryogramLayout& map = owner_.layout();
  for (const auto& [chrom, button] : owner_.chromosomeButtons_) {
    int minimum = 0;
    int natural = 0;
    // GTK expects a child's preferred size to be queried before it is allocated; the results are
    // not used.
    button->get_preferred_width(minimum, natural);
    button->get_preferred_height(minimum, natural);
    const auto body = map.rects().find(chrom);
    const auto cell = map.cells().find(chrom);
    // A button whose chromosome is absent from the layout still gets an allocation, of one pixel
    // in the corner.
    Gtk::Allocation place(allocation.get_x(), allocation.get_y(), 1, 1);
    if (body != map.rects().end() && cell != map.cells().end()) {
      // The surface's own origin is added because child allocations are relative to the window it
      // shares, not to the surface.
      place = Gtk::Allocation(allocation.get_x() + static_cast<int>(cell->second.left),
                              allocation.get_y() + static_cast<int>(body->second.bottom + 4),
                              std::max(1, static_cast<int>(cell->second.width())), 18);
    }
    button->size_allocate(place);
  }
}

bool KaryogramView::Surface::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  ui::paintInThemeVariant(cr);
  genome_painter::setColor(cr->cobj(), GenomeStyle::white);
  cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
  cr->fill();
  paintKaryogram(cr->cobj(), owner_.layout(), *owner_.reference_, owner_.coloring_);
  cr->restore();
  // The base class draws the buttons, so it runs last, over the map and with the context restored.
  return Gtk::Fixed::on_draw(cr);
}

}  // namespace ov
