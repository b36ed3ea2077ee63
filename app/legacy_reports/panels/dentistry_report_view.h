#pragma once

#include <memory>
#include <set>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/dentistry_logic.h"
#include "app/legacy_reports/panels/panel_view.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"

namespace ov {

// What the dentistry view keeps while the report screen shows the panel.
struct DentistryViewState {
  std::set<CariesGroup> openAreas;
  bool hideNotInData = true;
};

// The dentistry panel: the overall pull of risk against protective variants, then one folding
// card per area of the mouth with its advice and its SNPs.
class DentistryReportView : public PanelView<DentistryViewState> {
 public:
  using State = DentistryViewState;

  DentistryReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                      std::shared_ptr<DentistryViewState> state);

 private:
  void build() override;
  Gtk::Widget& overviewCard(const std::vector<CariesSnp>& snps);
  Gtk::Widget* areaCard(CariesGroup group, const std::vector<CariesSnp>& snps);
  Gtk::Widget& snpCard(const CariesSnp& snp);

  LegacyReport report_;
  ReportQuery query_;
};

ReportViewBuilder dentistryReportViewBuilder(const desktop::Launcher& launcher);

}  // namespace ov
