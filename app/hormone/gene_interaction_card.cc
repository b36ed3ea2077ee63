/*
 * Builds a card for one gene interaction, with a clickable header and a body that slides open
 * beneath it. The constructor creates all widgets once from the stored interaction; nothing is
 * rebuilt afterwards. A click on the header goes to setExpanded(), which records the state, moves
 * the revealer, swaps the chevron and lets styleHeader() redo the header's corners and accessible
 * name. The severity sets the icon, the label and the colour used for border, header tint and
 * pill.
 */
#include "app/hormone/gene_interaction_card.h"

#include <gtkmm/label.h>

#include "app/hormone/hormone_view_parts.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/palette.h"
#include "ui/wrap_box.h"

namespace ov {
namespace {

using hormone_views::text;

std::string severityIcon(InteractionSeverity severity) {
  switch (severity) {
    case InteractionSeverity::critical:
      return "error";
    case InteractionSeverity::high:
      return "warning";
    case InteractionSeverity::moderate:
      return "info";
    case InteractionSeverity::low:
      return "check_circle";
    case InteractionSeverity::unknown:
      return "help";
  }
  // Reached only by a value outside the listed enumerators, which then looks like an unknown
  // severity.
  return "help";
}

Gtk::Widget& geneChip(const std::string& gene) {
  Gtk::Label& label = text(gene, "");
  label.set_hexpand(false);
  // Dark teal: the chip lies on the severity's tint, where the lighter teal read at 3.8:1.
  ui::setWidgetCss(label, "color: " + ui::palette::kTealDark.css() +
                              "; font-size: 11px; font-weight: 600; background: " +
                              ui::palette::kTeal.withAlpha(0.1).css() + "; border: 1px solid " +
                              ui::palette::kTeal.withAlpha(0.3).css() +
                              "; border-radius: 8px; padding: 2px 8px;");
  return label;
}

}  // namespace

GeneInteractionCard::GeneInteractionCard(GeneInteraction interaction)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), interaction_(std::move(interaction)) {
  set_name("gene-interaction-card");
  const InteractionSeverity level = severityOf(interaction_.severity);
  // The OR forces the alpha byte to FF, so 0x123456 becomes 0xFF123456, fully opaque; the paler
  // shades are derived from it with withAlpha().
  const ui::Rgba colour = ui::Rgba::fromArgb(0xFF000000u | severityColor(level));
  ui::setWidgetCss(*this, "background: #FFFFFF; border: 2px solid " + colour.withAlpha(0.5).css() +
                              "; border-radius: 12px; box-shadow: 0 1px 3px rgba(0,0,0,0.2);");

  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* icon = Gtk::make_managed<ui::Icon>(severityIcon(level), 24, colour);
  icon->set_valign(Gtk::ALIGN_START);
  row->pack_start(*icon, false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  titles->pack_start(text(interaction_.name, "font-weight: bold; font-size: 16px;"), false, false);
  // An empty chip box would still cost the 4px spacing below the name, so none is made without
  // genes.
  if (!interaction_.genes.empty()) {
    auto* chips = Gtk::make_managed<ui::WrapBox>(8, 4);
    for (const std::string& gene : interaction_.genes)
      chips->add(geneChip(gene));
    titles->pack_start(*chips, false, false);
  }
  // The titles take the spare width, which pushes the pill and the chevron to the right edge.
  row->pack_start(*titles, true, true);
  const std::string label = severityLabel(level);
  Gtk::Label& pill = text(label, "");
  pill.set_hexpand(false);
  pill.set_valign(Gtk::ALIGN_START);
  ui::setWidgetCss(pill, "background: " + colour.css() +
                             "; color: #FFFFFF; font-weight: bold; font-size: 10px; "
                             "border-radius: 12px; padding: 2px 8px;");
  row->pack_start(pill, false, false);
  // Kept as a member because setExpanded() changes its icon; it must be set before the header can
  // be clicked.
  chevron_ = Gtk::make_managed<ui::Icon>("expand_more", 24, ui::palette::kTextGrey);
  chevron_->set_valign(Gtk::ALIGN_START);
  row->pack_start(*chevron_, false, false);
  head->pack_start(*row, false, false);
  if (!interaction_.condition.empty())
    head->pack_start(
        text(interaction_.condition, "font-style: italic; font-size: 13px; color: #424242;"), false,
        false);
  // The whole head sits inside the button, so a click on the name, a chip or the condition toggles
  // the card too.
  header_.add(*head);
  header_.set_relief(Gtk::RELIEF_NONE);
  header_.set_name("gene-interaction-header");
  header_.signal_clicked().connect([this] { setExpanded(!expanded_); });
  pack_start(header_, false, false);

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  body->set_margin_start(16);
  body->set_margin_end(16);
  body->set_margin_bottom(16);
  body->set_margin_top(8);
  body->pack_start(text("Mechanism", "font-weight: bold; font-size: 14px;"), false, false);
  body->pack_start(text(interaction_.mechanism, "font-size: 13px;"), false, false);
  body->pack_start(text("Recommendations", "font-weight: bold; font-size: 14px;"), false, false);
  for (const std::string& recommendation : interaction_.recommendations) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* check = Gtk::make_managed<ui::Icon>("check_circle", 18, ui::palette::kTeal);
    check->set_valign(Gtk::ALIGN_START);
    line->pack_start(*check, false, false);
    line->pack_start(text(recommendation, "font-size: 13px;"), true, true);
    body->pack_start(*line, false, false);
  }
  // Sliding, the hidden body takes no room; a cross-fade would keep its height while hidden.
  body_.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
  body_.set_transition_duration(200);
  // A revealer starts with its child hidden, so the card opens closed.
  body_.add(*body);
  pack_start(body_, false, false);
  // Gives the header its first look and accessible name, before any click has called
  // setExpanded().
  styleHeader();
  // Makes the body visible as a widget, yet the revealer keeps it out of sight until reveal_child
  // is set.
  show_all();
}

void GeneInteractionCard::setExpanded(bool expanded) {
  // Stored first, because styleHeader() reads expanded_ to choose the corners and the spoken
  // state.
  expanded_ = expanded;
  body_.set_reveal_child(expanded);
  chevron_->setName(expanded ? "expand_less" : "expand_more");
  styleHeader();
}

// Depends on expanded_ and the severity alone, so it can be called again after each change of
// state.
void GeneInteractionCard::styleHeader() {
  const ui::Rgba colour =
      ui::Rgba::fromArgb(0xFF000000u | severityColor(severityOf(interaction_.severity)));
  // The card's 12px radius less its 2px border leaves an inner radius of 10px, which the header
  // follows. Closed, all four corners are 10px; open, the lower two are 0 so that the header meets
  // the body in a straight edge.
  const std::string bottom = expanded_ ? "0" : "10px";
  ui::setWidgetCss(header_, "background: " + colour.withAlpha(0.1).css() +
                                "; border: none; border-radius: 10px 10px " + bottom + " " +
                                bottom + "; padding: 12px;");
  // The state is part of the name, so it has to be set anew on every toggle: a card named "X"
  // reads as "X", its severity label, then "open" or "closed".
  ui::setAccessibleName(header_, interaction_.name + ", " +
                                     severityLabel(severityOf(interaction_.severity)) +
                                     (expanded_ ? ", open" : ", closed"));
}

}  // namespace ov
