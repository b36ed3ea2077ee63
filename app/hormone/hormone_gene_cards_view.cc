/*
 * Shows the genes as a scrolling column: disclaimer, summary with filter, then expandable cards
 * under pathway titles. The constructor completes the rows into rows_, takes the counts once for
 * the summary and the filter labels, and calls render for the cards. A filter change goes through
 * setChangedOnly, which renders again from the same rows_. The cards' buttons keep references to
 * elements of rows_, so that vector must not be changed after construction.
 */
#include "app/hormone/hormone_gene_cards_view.h"

#include <gtkmm/expander.h>

#include "app/hormone/hormone_disclaimer_banner.h"
#include "app/hormone/hormone_gene_cards.h"
#include "app/hormone/hormone_pathways.h"
#include "app/hormone/hormone_trend_badge.h"
#include "app/hormone/hormone_view_parts.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/discard_child.h"
#include "ui/wrap_box.h"

namespace ov {
namespace {

using hormone_views::text;

constexpr const char* kExplanation =
    "Each gene combines all of its variants in your two copies. Activity is worked out only from "
    "variants with a measured effect on the enzyme; \"No measured effect\" means you carry "
    "variants that have been studied without a clear effect. Tap a gene for what to do.";

// The head stays visible as the expander's label and the body appears when it is opened. Empty
// fields get no widget, so a sparse row gives a short card.
Gtk::Widget& geneCard(const HormoneGene& gene, const HormoneGeneCards::GeneTap& onTap) {
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* titleRow = Gtk::make_managed<ui::WrapBox>(8, 4);
  Gtk::Label& symbol = text(gene.symbol(), "font-weight: bold; font-size: 16px;");
  symbol.set_hexpand(false);
  titleRow->add(symbol);
  titleRow->add(*Gtk::make_managed<HormoneTrendBadge>(gene.trend()));
  head->pack_start(*titleRow, false, false);
  if (!gene.name().empty())
    head->pack_start(text(gene.name(), "color: #546E7A; font-size: 12px;"), false, false);
  if (!gene.activity().empty()) {
    auto& activity = text("");
    // The activity is report text placed in markup, so it is escaped; a "<" in it would otherwise
    // be read as a tag.
    activity.set_markup("<span weight=\"600\">Activity: </span>" +
                        Glib::Markup::escape_text(gene.activity()));
    head->pack_start(activity, false, false);
  }
  if (!gene.effect().empty())
    head->pack_start(text(gene.effect(), "font-size: 14px;"), false, false);

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  body->set_margin_top(8);
  if (const std::string copies = hormoneCopiesLine(gene); !copies.empty())
    body->pack_start(text(copies, "color: #546E7A;"), false, false);
  const std::pair<const char*, std::string> sections[] = {
      {"Lifestyle and supplements", gene.lifestyle()},
      {"Medications to discuss with a doctor", gene.medications()},
      {"Things to limit", gene.avoid()}};
  for (const auto& [label, value] : sections) {
    if (!value.empty())
      body->pack_start(hormone_views::section(label, value), false, false);
  }
  // The rows made for genes without variants get no button, and neither does any card when no
  // handler was given.
  if (!gene.noVariants() && onTap) {
    // The reference is to the element in rows_, not to the gene view, which belongs to a listing
    // that ends with render. Capturing the gene by reference would leave the button with a
    // dangling one.
    const json::Json& row = gene.row();
    body->pack_start(
        hormone_views::iconTextButton("menu_book", "Read more", [onTap, &row] { onTap(row); }),
        false, false);
  }
  auto* expander = Gtk::make_managed<Gtk::Expander>();
  expander->set_label_widget(*head);
  expander->add(*body);
  expander->set_name("hormone-gene-card");
  ui::setAccessibleName(*expander, gene.symbol() + ", " + hormoneTrendLook(gene.trend()).label);
  return *Gtk::make_managed<ui::Card>(*expander, ui::CardStyle{.radius = 14, .inset = 12});
}

}  // namespace

HormoneGeneCards::HormoneGeneCards(std::vector<json::Json> geneRows,
                                   std::vector<json::Json> snpRows, GeneTap onGeneTap)
    : rows_(hormoneGeneCardRows(geneRows, snpRows)), onGeneTap_(std::move(onGeneTap)) {
  set_name("hormone-gene-cards");
  // With no horizontal scrolling, the content has to fit the width of the window.
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(16);
  column_.set_margin_bottom(24);
  column_.pack_start(*Gtk::make_managed<HormoneDisclaimerBanner>(false), false, false);

  // Only the counts are used here, and they cover all genes, so the summary need not change with
  // the filter. With 5 changed genes of 12 the segments read "All genes (12)" and "Changed (5)".
  const HormoneGeneCardsListing counts = listHormoneGenes(rows_, false);
  auto* summary = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  header_ = &text(std::to_string(counts.changed) + " of " + std::to_string(counts.total) +
                      " genes show a change from your variants.",
                  "font-size: 17px; font-weight: 600;");
  summary->pack_start(*header_, false, false);
  summary->pack_start(text(kExplanation, "font-size: 13px; color: #546E7A;"), false, false);
  filter_ = Gtk::make_managed<ui::SegmentedButton>(
      std::vector<ui::Segment>{{"All genes (" + std::to_string(counts.total) + ")", ""},
                               {"Changed (" + std::to_string(counts.changed) + ")", ""}},
      0);
  filter_->set_name("hormone-gene-filter");
  filter_->set_halign(Gtk::ALIGN_START);
  // Index 1 is the "Changed" segment, so the order of the two segments above matters.
  filter_->signal_changed().connect([this](int index) { setChangedOnly(index == 1); });
  summary->pack_start(*filter_, false, false);
  column_.pack_start(*Gtk::make_managed<ReportCard>(*summary), false, false);
  column_.pack_start(cards_, false, false);
  bound_.add(column_);
  add(bound_);
  render();
  show_all();
}

// Serves both the filter's signal and calls from outside, so it also brings the segmented button
// into line with the new state.
void HormoneGeneCards::setChangedOnly(bool changedOnly) {
  if (changedOnly_ == changedOnly)
    return;
  // Stored before setSelected, so that a change signal coming back from it would find the state
  // equal and stop at the check above instead of rendering twice.
  changedOnly_ = changedOnly;
  filter_->setSelected(changedOnly ? 1 : 0);
  render();
}

// Builds every card anew, so cards the user had opened are closed after a filter change.
void HormoneGeneCards::render() {
  // get_children returns a vector of its own, so children can be removed during the loop.
  for (Gtk::Widget* child : cards_.get_children())
    ui::discardChild(cards_, *child);
  const HormoneGeneCardsListing listing = listHormoneGenes(rows_, changedOnly_);
  for (const HormoneGeneGroup& group : listing.groups) {
    cards_.pack_start(*Gtk::make_managed<ReportSectionTitle>(hormonePathwayTitle(group.pathway)),
                      false, false);
    for (const HormoneGene& gene : group.genes)
      cards_.pack_start(geneCard(gene, onGeneTap_), false, false);
  }
  // New widgets start hidden in GTK 3, and the constructor's show_all covers only the first
  // render.
  cards_.show_all();
}

}  // namespace ov
