/*
 * Builds the chip around a single lookup: whether `reportScreenFor` yields a builder decides the
 * wording, the widget type and whether a click does anything.
 */
#include "app/genome_explorer/report_chip.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_report_source.h"
#include "ui/css.h"
#include "ui/modal_layer.h"
#include "ui/navigator.h"

namespace ov {

Gtk::Widget* makeReportChip(const ExplorerSheetContext& context, const std::string& sourceId) {
  const GenomeReportSource& source = sourceFor(sourceId);
  const ReportScreenBuilder builder =
      reportScreenFor(sourceId, context.custID, context.accountType, context.reportScreens,
                      context.newReportScreen);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(*explorer_widgets::dot(source.color), Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::make_managed<Gtk::Label>(builder ? "Open " + source.label + " report"
                                                         : source.label + " panel"),
                  Gtk::PACK_SHRINK);
  // Without a builder the bare row is returned, styled as a static outline with no click handler.
  if (!builder) {
    ui::setWidgetCss(*row, "padding: 4px 10px; border: 1px solid #D5E3E1; border-radius: 16px;");
    return row;
  }
  auto* chip = Gtk::make_managed<Gtk::Button>();
  chip->add(*row);
  ui::addClasses(*chip, {"ov-chip"});
  // The builder is copied into the handler, so a click does not need `context` to be alive.
  chip->signal_clicked().connect([chip, builder] {
    // Fetched before the sheet closes, because the chip is not used after that.
    ui::Navigator* navigator = ui::Navigator::of(*chip);
    // Pages lie under the modal layers, so the sheet makes way for the report.
    ui::ModalLayer::closeFrom(*chip);
    if (navigator == nullptr)
      return;
    // The builder may return null; the sheet has closed by then and no page is pushed.
    if (Gtk::Widget* screen = builder())
      navigator->push(*screen);
  });
  return chip;
}

}  // namespace ov
