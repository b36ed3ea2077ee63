#include "app/genome_explorer/karyogram_view.h"

#include <map>

#include "ui/css.h"

namespace ov {

KaryogramView::KaryogramView(std::shared_ptr<const GenomeReference> reference,
                             std::vector<GenomeFinding> findings, KaryogramLayout::Ghosts ghosts,
                             Handlers handlers, PinColoring coloring)
    : reference_(std::move(reference)),
      findings_(std::move(findings)),
      ghosts_(std::move(ghosts)),
      handlers_(std::move(handlers)),
      coloring_(coloring),
      canvas_(*this) {
  set_name("karyogram");
  canvas_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  canvas_.signal_button_release_event().connect([this](GdkEventButton* event) {
    if (event->button == 1)
      tapAt(event->x, event->y);
    return true;
  });
  canvas_.get_accessible()->set_name("Genome map");
  add(canvas_);

  std::map<std::string, int> counts;
  for (const GenomeFinding& finding : findings_)
    ++counts[finding.chrom];
  for (const std::string& chrom : drawnChromosomes()) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    const int count = counts[chrom];
    const std::string name =
        "Chromosome " + chrom + ", " + std::to_string(count) + (count == 1 ? " SNP" : " SNPs");
    button->set_tooltip_text(name);
    button->get_accessible()->set_name(name);
    button->set_relief(Gtk::RELIEF_NONE);
    ui::setWidgetCss(*button,
                     "background: transparent; border: none; box-shadow: none; "
                     "min-height: 0; min-width: 0; padding: 0;");
    button->signal_clicked().connect([this, chrom] {
      if (handlers_.onChromosome)
        handlers_.onChromosome(chrom);
    });
    add_overlay(*button);
    chromosomeButtons_.emplace_back(chrom, button);
  }
  signal_get_child_position().connect(sigc::mem_fun(*this, &KaryogramView::childPosition), false);
  show_all();
}

const KaryogramLayout& KaryogramView::layout() {
  const double width = std::max(1, canvas_.get_allocated_width());
  if (!layout_ || layout_->width() != width)
    layout_ = std::make_unique<KaryogramLayout>(width, *reference_, findings_, ghosts_);
  return *layout_;
}

void KaryogramView::tapAt(double x, double y) {
  const KaryogramLayout& map = layout();
  const GenomePoint point{x, y};
  if (const GenomeFinding* finding = map.pinAt(point)) {
    if (handlers_.onFinding)
      handlers_.onFinding(*finding);
    return;
  }
  if (handlers_.onGhost) {
    if (const GhostBand* band = map.ghostAt(point)) {
      handlers_.onGhost(*band);
      return;
    }
  }
  if (auto chrom = map.chromosomeAt(point); chrom && handlers_.onChromosome)
    handlers_.onChromosome(*chrom);
}

// Each chromosome's button lies under its drawing, where its name is painted: never over a pin
// or a gold mark.
bool KaryogramView::childPosition(Gtk::Widget* child, Gdk::Rectangle& position) {
  for (const auto& [chrom, button] : chromosomeButtons_) {
    if (button != child)
      continue;
    const KaryogramLayout& map = layout();
    const auto body = map.rects().find(chrom);
    const auto cell = map.cells().find(chrom);
    if (body == map.rects().end() || cell == map.cells().end())
      return false;
    const int top = static_cast<int>(body->second.bottom + 4);
    position = Gdk::Rectangle(static_cast<int>(cell->second.left), top,
                              std::max(1, static_cast<int>(cell->second.width())), 18);
    return true;
  }
  return false;
}

Gtk::SizeRequestMode KaryogramView::Canvas::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void KaryogramView::Canvas::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 240;
  natural = 1000;
}

void KaryogramView::Canvas::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = static_cast<int>(KaryogramLayout::heightFor(1000));
}

void KaryogramView::Canvas::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                                 int& natural) const {
  minimum = natural = static_cast<int>(KaryogramLayout::heightFor(width));
}

bool KaryogramView::Canvas::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The map is a figure on white, in the dark theme too, so its colours keep their meaning.
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  paintKaryogram(cr->cobj(), owner_.layout(), *owner_.reference_, owner_.coloring_);
  return true;
}

}  // namespace ov
