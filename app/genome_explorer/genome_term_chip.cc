/*
 * Builds the chip for a glossary term and the popup that explains it. The chip keeps the term's
 * key and a share of the links; each press hands both to the popup function, which looks the term
 * up again and builds fresh content. The key has to exist in the term table, and the links must
 * not be null when a popup opens.
 */
#include "app/genome_explorer/genome_term_chip.h"

#include <gtkmm/box.h>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_popup.h"
#include "ui/css.h"
#include "ui/icon.h"

namespace ov {

using explorer_widgets::TextKind;

GenomeTermChip::GenomeTermChip(std::string term, std::shared_ptr<const ExplorerLinks> links)
    : term_(std::move(term)), links_(std::move(links)) {
  // Reads the member, because the parameter has already been moved from.
  const GenomeTerm& entry = kGenomeTerms.at(term_);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->pack_start(*Gtk::make_managed<ui::Icon>("help_outline", 16, ui::palette::kTeal),
                  Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>(entry.title);
  ui::setWidgetCss(*title, "font-size: 12px;");
  row->pack_start(*title, Gtk::PACK_SHRINK);
  add(*row);
  set_tooltip_text("What is " + entry.title + "?");
  ui::setWidgetCss(*this,
                   "background: #FFFFFF; color: #37474F; border: 1px solid #D5E3E1; "
                   "border-radius: 16px; padding: 2px 10px; min-height: 0;");
  // The handler may capture this because the signal belongs to the button itself.
  signal_clicked().connect([this] { showGenomeTerm(*this, term_, links_); });
  show_all();
}

void showGenomeTerm(Gtk::Widget& anchor, const std::string& term,
                    std::shared_ptr<const ExplorerLinks> links) {
  const GenomeTerm& entry = kGenomeTerms.at(term);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content->set_margin_start(22);
  content->set_margin_end(22);
  content->set_margin_top(20);
  content->set_margin_bottom(26);
  content->pack_start(*explorer_widgets::label(entry.title, TextKind::title), Gtk::PACK_SHRINK);
  auto* body = explorer_widgets::label(entry.body);
  ui::setWidgetCss(*body, "font-size: 15px;");
  body->set_margin_top(8);
  content->pack_start(*body, Gtk::PACK_SHRINK);
  // The address is asked for first, so a term without one gets no button at all.
  if (auto address = links->glossaryAddress(entry)) {
    auto* link =
        explorer_widgets::iconButton("menu_book", "More in the Orvanta glossary", "ov-text-button");
    link->set_halign(Gtk::ALIGN_START);
    link->set_margin_top(10);
    // Copies the links and the address into the handler, which runs after this function has
    // returned.
    link->signal_clicked().connect([links, url = *address] { links->open(url); });
    content->pack_start(*link, Gtk::PACK_SHRINK);
  }
  content->show_all();
  showGenomePopup(anchor, *content, 640);
}

}  // namespace ov
