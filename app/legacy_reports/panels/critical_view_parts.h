#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "platform/async/task_scope.h"

namespace ov::desktop {
class Launcher;
}

namespace ov::critical {

// Pieces the critical genetics views (basic, whole genome, v2) share. All widgets are managed.

// The summary card: overline, headline, coverage line, then `parts`.
Gtk::Widget& summaryCard(const std::string& name, const std::string& overline,
                         const std::string& headline, const std::string& line,
                         const std::vector<Gtk::Widget*>& parts);
// A 14-high proportion bar and its compact legend.
std::vector<Gtk::Widget*> barWithLegend(const std::vector<BarSegment>& segments);
// The notice that a detected variant needs a clinical test.
Gtk::Widget& confirmCallout();
// A text in small grey.
Gtk::Widget& smallGrey(const std::string& text);

// The first lines of a variant card: the title and the wrapping line of gene, optional variant
// name, rsid text, genome link, pips (when `showPips`) and the genotype text.
struct VariantHead {
  std::string rsidText;
  std::string variantName;
  bool showPips = true;
  // None draws the pips of a location that was not read.
  std::optional<std::int64_t> copies;
  std::int64_t pipTotal = 2;
  std::uint32_t color = report_colors::grey;
  std::string genotypeText;
};
Gtk::Widget& variantTitle(const LegacyFinding& row, const ReportQuery& query);
Gtk::Widget& variantLine(const LegacyFinding& row, const ReportQuery& query,
                         const VariantHead& head);

// A condition of a summary list: the icon, the name (semibold, highlighted) and its line.
Gtk::Widget& conditionLine(const std::string& icon, std::uint32_t color, const std::string& name,
                           const std::string& line, const ReportQuery& query,
                           Gtk::Widget* below = nullptr);

// A wrapping row of link buttons, one per (label, address), opening with `launcher`.
Gtk::Widget& linkRow(const std::vector<std::pair<std::string, std::string>>& links,
                     const desktop::Launcher& launcher, async::TaskScope& scope);

// A card with inner space `inset` and `below` units under it.
Gtk::Widget& spacedCard(Gtk::Widget& content, int inset, int below, const std::string& name);

}  // namespace ov::critical
