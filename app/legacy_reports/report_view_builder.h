#pragma once

#include <functional>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/report_query.h"

namespace Gtk {
class Widget;
}

namespace ov {

// Draws a panel's view of a report for a query; returns a new managed widget. The report screen
// calls it after each load and again with every new query, so a view draws from these two inputs
// alone; state that must outlive a rebuild (tab, open cards) belongs in an object the builder
// captures, which lives as long as the screen. `context` is the report screen.
using ReportViewBuilder = std::function<Gtk::Widget*(
    Gtk::Widget& context, const LegacyReport& report, const ReportQuery& query)>;

// Builds the page of links to the older reports (a managed widget), pushed as a new page.
using ClassicReportBuilder = std::function<Gtk::Widget*(Gtk::Widget& context)>;

}  // namespace ov
