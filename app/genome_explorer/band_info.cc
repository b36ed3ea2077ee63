/*
 * Fills two popups of the genome explorer: the reading of one band, and a labelled chromosome
 * drawing that explains the parts. Texts, glossary terms and diagram geometry come from
 * band_reading, while the widgets are built here and handed to showGenomePopup. Both popups end in
 * a row of term chips that share the same links object. The diagram draws and resolves taps from
 * the same width and ChromosomeInfo, which keeps its labels and tap areas together.
 */
#include "app/genome_explorer/band_info.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include "app/genome_explorer/band_reading.h"
#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/genome_popup.h"
#include "app/genome_explorer/genome_style.h"
#include "app/genome_explorer/genome_term_chip.h"
#include "ui/css.h"
#include "ui/paint_colour.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

using explorer_widgets::TextKind;

// The column is managed, so the container it is added to takes ownership; it must not be deleted
// by hand.
Gtk::Box* popupColumn(int side, int top, int bottom) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content->set_margin_start(side);
  content->set_margin_end(side);
  content->set_margin_top(top);
  content->set_margin_bottom(bottom);
  return content;
}

// The chips are laid out by a WrapBox with gaps of 8, and they share ownership of the links, so
// these outlive the function that opened the popup.
Gtk::Widget* chipRow(const std::vector<std::string>& terms,
                     const std::shared_ptr<const ExplorerLinks>& links) {
  auto* chips = Gtk::make_managed<ui::WrapBox>(8, 8);
  for (const std::string& term : terms)
    chips->add(*Gtk::make_managed<GenomeTermChip>(term, links));
  return chips;
}

// The labelled chromosome of the anatomy popup; a tap on a label opens its term.
class AnatomyDiagram : public Gtk::DrawingArea {
 public:
  // Keeps a reference to `info`, not a copy, so the ChromosomeInfo must outlive the popup that
  // holds the diagram.
  AnatomyDiagram(const ChromosomeInfo& info, std::shared_ptr<const ExplorerLinks> links)
      : info_(info), links_(std::move(links)) {
    // The height of 120 belongs to the fixed vertical positions in on_draw() and anatomyTermAt(),
    // whose lowest tap area ends at 118; change them together. The width is left to the popup.
    set_size_request(-1, 120);
    set_name("anatomy-diagram");
    get_accessible()->set_name("Chromosome " + info.chrom + " with its parts labelled");
    // A drawing area gets no button events unless its event mask asks for them.
    add_events(Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON_PRESS_MASK);
    // The width is read at the time of the tap, so the areas follow a resized popup. A tap outside
    // them opens nothing but still counts as handled.
    signal_button_release_event().connect([this](GdkEventButton* event) {
      if (auto term = anatomyTermAt(get_allocated_width(), info_, {event->x, event->y}))
        showGenomeTerm(*this, *term, links_);
      return true;
    });
  }

 protected:
  // The fixed numbers here repeat the insets of anatomyLayout(): the body runs from 12 to w - 12
  // and from 48 to 74. Moving the body there means moving the pointer lines, arm bars and labels
  // here, as well as the areas in anatomyTermAt().
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& context) override {
    cairo_t* cr = context->cobj();
    const double w = get_allocated_width();
    const AnatomyLayout layout = anatomyLayout(w, info_);
    ui::paintInThemeVariant(context);
    genome_painter::setColor(cr, GenomeStyle::white);
    cairo_paint(cr);
    genome_painter::drawChromosome(cr, layout.body, info_, false);
    const GenomeTextStyle labelStyle{.size = 12, .color = GenomeStyle::teal, .bold = true};
    const double cx = layout.centromereX;
    genome_painter::paintText(cr, "Telomere", {12, 12}, labelStyle, TextAlign::left);
    genome_painter::paintText(cr, "Telomere", {w - 12, 12}, labelStyle, TextAlign::right);
    genome_painter::paintText(cr, "Centromere", {cx, 12}, labelStyle);
    genome_painter::setColor(cr, GenomeStyle::teal);
    cairo_set_line_width(cr, 1.2);
    // Three separate segments gathered in one path, so a single stroke draws them. They run from
    // under the labels to y 46, two pixels above the body.
    cairo_move_to(cr, 12 + 3, 46);
    cairo_line_to(cr, 12 + 14, 30);
    cairo_move_to(cr, w - 12 - 3, 46);
    cairo_line_to(cr, w - 12 - 14, 30);
    cairo_move_to(cr, cx, 46);
    cairo_line_to(cr, cx, 32);
    cairo_stroke(cr);
    genome_painter::setColor(cr, GenomeStyle::lightTeal);
    cairo_set_line_width(cr, 2);
    // The arm bars stop 6 short of the centromere on either side, leaving a gap of 12 that sets
    // the arms apart.
    cairo_move_to(cr, 16, 86);
    cairo_line_to(cr, cx - 6, 86);
    cairo_move_to(cr, cx + 6, 86);
    cairo_line_to(cr, w - 16, 86);
    cairo_stroke(cr);
    // The label position is the middle of its arm: with w 424 and cx 180, the short arm's is (12 +
    // 180) / 2 = 96 and the long arm's (180 + 412) / 2 = 296.
    genome_painter::paintText(cr, "p arm (short)", {(12 + cx) / 2, 92}, labelStyle);
    genome_painter::paintText(cr, "q arm (long)", {(cx + w - 12) / 2, 92}, labelStyle);
    return true;
  }

 private:
  const ChromosomeInfo& info_;
  std::shared_ptr<const ExplorerLinks> links_;
};

}  // namespace

void showBandInfo(Gtk::Widget& anchor, const std::string& chrom, const ChromosomeInfo& info,
                  const CytoBand& band, std::shared_ptr<const ExplorerLinks> links) {
  auto* content = popupColumn(22, 20, 26);
  content->set_name("band-info");
  content->pack_start(*explorer_widgets::label("Band " + chrom + band.name, TextKind::title),
                      Gtk::PACK_SHRINK);
  auto* place = explorer_widgets::label(GenomeStyle::formatMb(band.start) + " \u2013 " +
                                            GenomeStyle::formatMb(band.end) + "  \u00b7  " +
                                            GenomeStyle::formatMb(band.end - band.start) + " long",
                                        TextKind::muted);
  place->set_margin_top(4);
  content->pack_start(*place, Gtk::PACK_SHRINK);
  const std::vector<BandPiece> pieces = bandStructure(chrom, band.name);
  // A name that bandStructure() cannot read gives no pieces, and the popup then goes without this
  // line.
  if (!pieces.empty()) {
    std::string markup;
    for (const BandPiece& piece : pieces) {
      // The text is escaped before the bold tags are put round it, since set_markup() would take a
      // "<" or "&" in it as markup.
      const std::string text = Glib::Markup::escape_text(piece.text);
      markup += piece.bold ? "<b>" + text + "</b>" : text;
    }
    auto* line = Gtk::make_managed<Gtk::Label>();
    line->set_markup(markup);
    line->set_xalign(0);
    line->set_line_wrap(true);
    line->set_margin_top(12);
    content->pack_start(*line, Gtk::PACK_SHRINK);
  }
  bool first = true;
  for (const std::string& paragraph : bandParagraphs(info, band)) {
    auto* text = explorer_widgets::label(paragraph);
    // The first paragraph is set off from the lines above; the later ones rely on the bottom
    // margin of 6.
    text->set_margin_top(first ? 10 : 0);
    text->set_margin_bottom(6);
    first = false;
    content->pack_start(*text, Gtk::PACK_SHRINK);
  }
  auto* chips = chipRow(bandTerms(info, band), links);
  chips->set_margin_top(6);
  content->pack_start(*chips, Gtk::PACK_SHRINK);
  // The popup's widgets start hidden in GTK 3, so they are shown before the column is handed over.
  content->show_all();
  showGenomePopup(anchor, *content, 640);
}

void showChromosomeAnatomy(Gtk::Widget& anchor, const GenomeReference& reference,
                           std::shared_ptr<const ExplorerLinks> links, const std::string& chrom) {
  const ChromosomeInfo* info = reference.chromosome(chrom);
  // A chromosome the reference does not know opens no popup.
  if (info == nullptr)
    return;
  auto* content = popupColumn(20, 20, 28);
  content->set_name("chromosome-anatomy");
  content->pack_start(*explorer_widgets::label("What am I looking at?", TextKind::title),
                      Gtk::PACK_SHRINK);
  auto* intro = explorer_widgets::label("Chromosome " + chrom +
                                            ", drawn from the GRCh38 reference. Tap a label to "
                                            "learn what it is.",
                                        TextKind::muted);
  intro->set_margin_top(6);
  intro->set_margin_bottom(14);
  content->pack_start(*intro, Gtk::PACK_SHRINK);
  // The diagram refers to the reference's own ChromosomeInfo, so `reference` has to stay alive
  // while the popup is open.
  content->pack_start(*Gtk::make_managed<AnatomyDiagram>(*info, links), Gtk::PACK_SHRINK);
  auto* chips = chipRow({"chromosome", "arms", "centromere", "telomere", "band", "gene",
                         "base_pair", "reference_genome", "sex", "variant", "imputation"},
                        links);
  chips->set_margin_top(14);
  content->pack_start(*chips, Gtk::PACK_SHRINK);
  content->show_all();
  showGenomePopup(anchor, *content, 760);
}

}  // namespace ov
