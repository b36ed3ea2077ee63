/*
 * Wraps a button that finds its GenomeLinks through the widget tree and hides itself where it has
 * nothing to open. Visibility is worked out at construction and again whenever the widget's place
 * in a window changes.
 */
#include "app/genome_explorer/genome_link_button.h"

#include <gtkmm/label.h>

#include "app/genome_explorer/genome_link_suppress.h"
#include "app/genome_explorer/genome_links.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"

namespace ov {

namespace {
constexpr const char* kLabel = "See it on your genome";
}

// Both inputs are normalised once here; an empty gene_ stands for no gene and is turned back into
// none on a click.
GenomeLinkButton::GenomeLinkButton(std::optional<std::string> rsid, std::optional<std::string> gene,
                                   GenomeLinkForm form)
    : rsid_(rsid ? GenomeLinks::cleanRsid(*rsid) : std::nullopt),
      gene_(GenomeLinks::focusFor(gene, std::nullopt).gene.value_or("")) {
  auto* icon = Gtk::manage(new ui::Icon("explore", 18, ui::palette::kTeal));
  if (form == GenomeLinkForm::compact) {
    button_.add(*icon);
    ui::nameIconControl(button_, kLabel);
    button_.set_size_request(32, 32);
    button_.set_relief(Gtk::RELIEF_NONE);
    ui::addClasses(button_, {"ov-icon-button"});
  } else {
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    row->pack_start(*icon, Gtk::PACK_SHRINK);
    row->pack_start(*Gtk::manage(new Gtk::Label(kLabel)), Gtk::PACK_SHRINK);
    button_.add(*row);
    ui::addClasses(button_, {"ov-text-button"});
  }
  button_.show_all();
  // Set after the children are shown. Without it, a show_all on a surrounding container would
  // reveal a button that update() had hidden.
  button_.set_no_show_all(true);
  button_.set_valign(Gtk::ALIGN_CENTER);
  button_.signal_clicked().connect([this] {
    // The links are looked up at each click rather than stored, since the button can be moved
    // under another parent.
    if (const GenomeLinks* links = GenomeLinks::find(*this))
      links->open(*this, gene_.empty() ? std::nullopt : std::optional(gene_), rsid_);
  });
  pack_start(button_, Gtk::PACK_SHRINK);
  update();
}

void GenomeLinkButton::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Box::on_hierarchy_changed(previousToplevel);
  update();
}

void GenomeLinkButton::update() {
  const GenomeLinks* links = GenomeLinks::find(*this);
  const bool offered = links != nullptr && links->target().has_value() &&
                       !GenomeLinkSuppress::of(*this) && (rsid_.has_value() || !gene_.empty());
  button_.set_visible(offered);
}

}  // namespace ov
