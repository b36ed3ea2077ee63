#pragma once

#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/fixed.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/genome_explorer/karyogram_layout.h"
#include "app/genome_explorer/karyogram_painter.h"

namespace ov {

// The whole genome at a glance, as wide as offered: taps open a pin's finding, a gold mark's band
// or a chromosome. Each chromosome is also a named button under its drawing, for the keyboard and
// screen readers.
class KaryogramView : public Gtk::EventBox {
 public:
  struct Handlers {
    std::function<void(const std::string& chrom)> onChromosome;
    std::function<void(const GenomeFinding& finding)> onFinding;
    // Without it gold marks are drawn but not tappable.
    std::function<void(const GhostBand& band)> onGhost;
  };

  KaryogramView(std::shared_ptr<const GenomeReference> reference,
                std::vector<GenomeFinding> findings, KaryogramLayout::Ghosts ghosts,
                Handlers handlers, PinColoring coloring = PinColoring::zygosity);

  // The layout of the current width (built on first use after a size change).
  const KaryogramLayout& layout();
  // What a tap at (x, y) does.
  void tapAt(double x, double y);

 private:
  // Draws the map and places the chromosome buttons on it. Without windows of their own the
  // buttons are placed in the scrolled page's coordinates, which screen readers' "showing" state
  // relies on: in an overlay's child windows they counted as scrolled away once the page moved.
  class Surface : public Gtk::Fixed {
   public:
    explicit Surface(KaryogramView& owner) : owner_(owner) {}

   protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

   private:
    KaryogramView& owner_;
  };

  std::shared_ptr<const GenomeReference> reference_;
  std::vector<GenomeFinding> findings_;
  KaryogramLayout::Ghosts ghosts_;
  Handlers handlers_;
  PinColoring coloring_;
  std::unique_ptr<KaryogramLayout> layout_;
  Surface surface_;
  std::vector<std::pair<std::string, Gtk::Button*>> chromosomeButtons_;
};

}  // namespace ov
