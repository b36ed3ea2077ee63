/*
 * Stacks the parts of a filterable result view: filter field, header box, a body slot that takes
 * the spare height, and the disclaimer last. The owner fills the header itself and hands its rows
 * to setBody(), while edits in the field go straight to the callback given at construction. The
 * two free helpers build a count line and an empty state as managed widgets, which the caller has
 * to add to a container.
 */
#include "app/pgx_wizard/widgets/pgx_result_frame.h"

#include "app/pgx_wizard/widgets/pgx_controls.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/icon.h"

namespace ov {

PgxResultFrame::PgxResultFrame(const std::string& name, const std::string& hint,
                               std::function<void(const std::string&)> onFilterChanged)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), filter_(hint) {
  set_name(name);
  filter_.set_margin_start(16);
  filter_.set_margin_end(16);
  filter_.set_margin_top(12);
  filter_.signal_query_changed().connect(std::move(onFilterChanged));
  pack_start(filter_, Gtk::PACK_SHRINK);
  header_.set_margin_start(16);
  header_.set_margin_end(16);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(bodySlot_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(*Gtk::make_managed<PgxDisclaimer>(), Gtk::PACK_SHRINK);
}

// Nothing here removes an earlier body, so a second call would pack another one beside the first.
void PgxResultFrame::setBody(Gtk::Widget& body, bool scrolls) {
  // The body lines up with the filter and the header above it.
  body.set_margin_start(16);
  body.set_margin_end(16);
  if (!scrolls) {
    bodySlot_.pack_start(body, Gtk::PACK_EXPAND_WIDGET);
    return;
  }
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  // With the horizontal policy at never, the body is laid out to the width of the frame and
  // scrolls up and down only.
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  body.set_margin_bottom(12);
  scroll->add(body);
  bodySlot_.pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
}

Gtk::Widget* pgxCountLine(const std::pair<std::string, std::string>& line, const char* icon) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_name("pgx-count-line");
  if (icon != nullptr)
    row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 18, ui::palette::kOrange), Gtk::PACK_SHRINK);
  row->pack_start(*pgx::text(line.first, {.size = 14, .weight = 600, .wrap = false}),
                  Gtk::PACK_SHRINK);
  // An empty note adds no label, so the row's 6 px spacing leaves no gap after the count.
  if (!line.second.empty())
    row->pack_start(
        *pgx::text(line.second, {.size = 12, .colour = ui::palette::kGrey, .wrap = false}),
        Gtk::PACK_SHRINK);
  return row;
}

Gtk::Widget* pgxEmptyState(const char* icon, ui::Rgba colour, const std::string& heading,
                           std::initializer_list<std::string> lines) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_name("pgx-empty-state");
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_margin_start(24);
  column->set_margin_end(24);
  column->pack_start(*Gtk::make_managed<ui::Icon>(icon, 64, colour), Gtk::PACK_SHRINK);
  column->pack_start(*pgx::text(heading, {.size = 18, .weight = 700, .xalign = 0.5f}),
                     Gtk::PACK_SHRINK);
  for (const std::string& line : lines) {
    auto* label = pgx::text(line, {.size = 14, .colour = ui::palette::kTextGrey, .xalign = 0.5f});
    // xalign places the text block within the label; lines that wrap also need the justification,
    // or the shorter ones would sit at the left of the block.
    label->set_justify(Gtk::JUSTIFY_CENTER);
    column->pack_start(*label, Gtk::PACK_SHRINK);
  }
  return column;
}

}  // namespace ov
