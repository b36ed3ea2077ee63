/*
 * Builds the popup for a chromosome band that locked panels read. The band's counts are copied and
 * sorted, then laid out as a heading, one row per panel and a closing note. Below them sit a store
 * button and, when the caller passes a callback, a button that opens the chromosome. The finished
 * content goes to showGenomePopup as the last step.
 */
#include "app/genome_explorer/ghost_band_sheet.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <algorithm>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/genome_popup.h"
#include "app/genome_explorer/genome_style.h"
#include "ui/css.h"
#include "ui/icon.h"

namespace ov {

using explorer_widgets::TextKind;

// Only 1 takes the singular, so 0 reads "0 SNPs".
std::string snpCount(int count) {
  return count == 1 ? "1 SNP" : std::to_string(count) + " SNPs";
}

namespace {}  // namespace

void showGhostBand(Gtk::Widget& anchor, const GhostBand& band, const std::string& custID,
                   std::shared_ptr<const ExplorerLinks> links, std::function<void()> onZoom) {
  // A copy, because the band is const and sorting reorders the entries.
  auto entries = band.counts;
  // Largest count first; the stable sort keeps the band's own order on ties, so a 2, b 5, c 2
  // becomes b, a, c and looks the same each time.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content->set_name("ghost-band-sheet");
  content->set_margin_start(22);
  content->set_margin_end(22);
  content->set_margin_top(20);
  content->set_margin_bottom(24);
  // A short coloured bar drawn as decoration; the rectangle repeats the canvas size of 36 by 4, so
  // both must change together.
  content->pack_start(
      *explorer_widgets::canvas(36, 4,
                                [](const auto& cr) {
                                  genome_painter::setColor(cr->cobj(), GenomeStyle::gold);
                                  genome_painter::roundedRect(cr->cobj(), {0, 0, 36, 4}, 2);
                                  cr->fill();
                                }),
      Gtk::PACK_SHRINK);
  // The chromosome and the band name are joined without a space: "7" and "q31" read "Band 7q31".
  auto* heading = explorer_widgets::label("Band " + band.chrom + band.band.name, TextKind::title);
  heading->set_margin_top(10);
  content->pack_start(*heading, Gtk::PACK_SHRINK);
  content->pack_start(
      *explorer_widgets::label("Chromosome " + band.chrom + "  \u00b7  " +
                                   GenomeStyle::formatMb(band.band.start) + " \u2013 " +
                                   GenomeStyle::formatMb(band.band.end),
                               TextKind::muted),
      Gtk::PACK_SHRINK);
  auto* intro = explorer_widgets::label("Panels you have not unlocked read " +
                                        snpCount(band.total()) + " in this band:");
  intro->set_margin_top(12);
  intro->set_margin_bottom(6);
  content->pack_start(*intro, Gtk::PACK_SHRINK);
  // The key is a pointer that is used at once, so every entry of the band's counts needs a source.
  for (const auto& [source, count] : entries) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_margin_top(3);
    row->pack_start(*explorer_widgets::dot(source->color), Gtk::PACK_SHRINK);
    row->pack_start(*explorer_widgets::label(source->label, TextKind::semiBold), Gtk::PACK_SHRINK);
    row->pack_start(*explorer_widgets::label(snpCount(count), TextKind::muted), Gtk::PACK_SHRINK);
    content->pack_start(*row, Gtk::PACK_SHRINK);
  }
  auto* note = explorer_widgets::label(
      "Unlock a panel and your own results appear here as dots, each at its exact spot, with what "
      "the panel says about it.",
      TextKind::small);
  note->set_margin_top(12);
  content->pack_start(*note, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_margin_top(14);
  auto* store = explorer_widgets::iconButton("storefront", "View in store", "ov-filled-button");
  // The click comes after this function has returned, so the customer id is captured as a copy and
  // the links as a shared pointer; a reference to custID could be dangling by then. The popup is
  // not closed here.
  store->signal_clicked().connect(
      [links, custID] { links->open(links->storeAddress(custID, "app_explorer_ghost_band")); });
  buttons->pack_start(*store, Gtk::PACK_SHRINK);
  // Calling an empty std::function throws, so without a callback the button is left out
  // altogether.
  if (onZoom) {
    auto* zoom = explorer_widgets::iconButton("zoom_in", "Open chromosome " + band.chrom,
                                              "ov-outlined-button");
    zoom->signal_clicked().connect([zoom, onZoom] {
      // Closes the popup before the callback runs, the order the tour card keeps too, as pages
      // open under the modal layers.
      ui::ModalLayer::closeFrom(*zoom);
      onZoom();
    });
    buttons->pack_start(*zoom, Gtk::PACK_SHRINK);
  }
  content->pack_start(*buttons, Gtk::PACK_SHRINK);
  // Makes all rows and buttons visible in one go, as GTK 3 widgets start hidden; it has to follow
  // the last pack_start.
  content->show_all();
  showGenomePopup(anchor, *content, 560);
}

}  // namespace ov
