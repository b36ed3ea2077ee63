#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/carrier_logic.h"
#include "app/legacy_reports/panels/panel_view.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"
#include "platform/async/task_scope.h"

namespace ov {

// What the carrier view keeps while the report screen shows the panel.
struct CarrierViewState {
  int tab = 0;  // 0 carrier status, 1 drug response
  bool hideUntested = true;
  std::set<std::string> expanded;
  // The partner's variant copies per condition topic; 1 when absent.
  std::map<std::string, int> partners;
};

// What the hub hands the carrier view.
struct CarrierViewLinks {
  // Opens the genome's full pharmacogenomic panel; given only to genomes that have it.
  std::function<void()> onOpenPgxPanel;
  // The web page that describes the panel, for everyone else.
  std::string pgxPanelPageUrl;
};

// The carrier panel: carrier status of recessive conditions with the chances for a child, and the
// drug response topics, under one tab selector.
class CarrierReportView : public PanelView<CarrierViewState> {
 public:
  using State = CarrierViewState;

  CarrierReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                    CarrierViewLinks links, std::shared_ptr<CarrierViewState> state);

 private:
  void build() override;
  Gtk::Widget& tabSelector();
  void carrierTab();
  void drugTab();
  Gtk::Widget& conditionCard(const Condition& condition);
  Gtk::Widget& inheritancePanel(const Condition& condition);
  Gtk::Widget& drugCard(const DrugTopic& topic);
  Gtk::Widget& variantRow(const LegacyFinding& row);
  Gtk::Widget& pgxPanelCard();
  bool matches(const std::vector<LegacyFinding>& rows) const;

  LegacyReport report_;
  ReportQuery query_;
  CarrierViewLinks links_;
  async::TaskScope scope_{"CarrierReportView"};
};

ReportViewBuilder carrierReportViewBuilder(const desktop::Launcher& launcher,
                                           CarrierViewLinks links);

}  // namespace ov
