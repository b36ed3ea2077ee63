#pragma once

#include <memory>
#include <set>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/critical_v2_logic.h"
#include "app/legacy_reports/panels/critical_v2_texts.h"
#include "app/legacy_reports/panels/panel_view.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"
#include "platform/async/task_scope.h"

namespace ov {

struct CriticalV2ViewState {
  bool onlyWithResult = false;
  // Condition names whose not-read list is open.
  std::set<std::string> openNotRead;
};

// The second version of the basic critical genetics report: findings, unconfirmed, carrier and
// unconfirmable results as cards, and every condition of the variant list.
class CriticalBasicV2ReportView : public PanelView<CriticalV2ViewState> {
 public:
  using State = CriticalV2ViewState;

  CriticalBasicV2ReportView(LegacyReport report, ReportQuery query,
                            const desktop::Launcher& launcher,
                            std::shared_ptr<CriticalV2ViewState> state);

 private:
  void build() override;
  void section(const std::string& id, critical::V2Section badge, const std::string& title,
               const char* note, bool always);
  Gtk::Widget& rowCard(const LegacyFinding& row, critical::V2Section badge);
  Gtk::Widget& conditionCard(const critical::V2Condition& condition);

  LegacyReport report_;
  ReportQuery query_;
  async::TaskScope scope_{"CriticalBasicV2ReportView"};
};

ReportViewBuilder criticalBasicV2ReportViewBuilder(const desktop::Launcher& launcher);

}  // namespace ov
