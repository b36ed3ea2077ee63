#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/critical_logic.h"
#include "app/legacy_reports/panels/critical_texts.h"
#include "app/legacy_reports/panels/panel_view.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"
#include "platform/async/task_scope.h"

namespace ov {

struct CriticalBasicViewState {
  // Condition names of the open cards.
  std::set<std::string> expanded;
};

struct CriticalWgsViewState {
  bool onlyWithVariant = false;
};

using critical::PubmedAddress;

// The basic critical genetics panel: the SNP locations checked per condition, how common each
// variant is and, for HFE, the hemochromatosis reading.
class CriticalBasicReportView : public PanelView<CriticalBasicViewState> {
 public:
  using State = CriticalBasicViewState;

  CriticalBasicReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                          std::shared_ptr<CriticalBasicViewState> state);

 private:
  void build() override;
  Gtk::Widget& conditionCard(const critical::CriticalCondition& condition);
  Gtk::Widget& snpRow(const LegacyFinding& row);

  LegacyReport report_;
  ReportQuery query_;
  async::TaskScope scope_{"CriticalBasicReportView"};
};

// The whole-genome critical genetics panel: the variants found with their ClinVar classes and
// literature, and every condition checked.
class CriticalWgsReportView : public PanelView<CriticalWgsViewState> {
 public:
  using State = CriticalWgsViewState;

  CriticalWgsReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                        PubmedAddress pubmed, std::shared_ptr<CriticalWgsViewState> state);

 private:
  void build() override;
  Gtk::Widget& variantCard(const LegacyFinding& row);

  LegacyReport report_;
  ReportQuery query_;
  PubmedAddress pubmed_;
  async::TaskScope scope_{"CriticalWgsReportView"};
};

ReportViewBuilder criticalBasicReportViewBuilder(const desktop::Launcher& launcher);
ReportViewBuilder criticalWgsReportViewBuilder(const desktop::Launcher& launcher,
                                               PubmedAddress pubmed);

}  // namespace ov
