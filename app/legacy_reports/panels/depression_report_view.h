#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/depression_logic.h"
#include "app/legacy_reports/panels/panel_view.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"

namespace ov {

// What the depression view keeps while the report screen shows the panel.
struct DepressionViewState {
  std::optional<std::string> population;
  bool hideUnreadable = true;
  int tab = 0;  // 0 response, 1 side-effect risk, 2 by medication
  std::set<std::string> openClasses;
  // The side-effects tab's open cards; emptied each time the tab is chosen.
  std::set<std::string> openSideEffects;
  // The medication selected on the treatment map.
  std::optional<std::string> selectedDrug;
};

// The depression panel: treatment response by class, the side-effect risk of the companion
// report and the medications with their treatment map, under one tab selector.
class DepressionReportView : public PanelView<DepressionViewState> {
 public:
  using State = DepressionViewState;

  DepressionReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                       std::shared_ptr<DepressionViewState> state);

 private:
  void build() override;
  Gtk::Widget& tabSelector();
  Gtk::Widget& controls(const std::vector<std::string>& populations);
  void responseTab(const std::vector<LegacyFinding>& shown);
  Gtk::Widget& glanceCard(const std::vector<LegacyFinding>& shown,
                          const std::vector<TreatmentClassSummary>& classes);
  Gtk::Widget& classCard(const TreatmentClassSummary& summary);
  Gtk::Widget& findingTile(const LegacyFinding& row);

  LegacyReport report_;
  ReportQuery query_;
};

ReportViewBuilder depressionReportViewBuilder(const desktop::Launcher& launcher);

}  // namespace ov
