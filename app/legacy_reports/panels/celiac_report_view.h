#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/celiac_texts.h"
#include "app/legacy_reports/panels/panel_view.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"

namespace ov {

// What the celiac view keeps while the report screen shows the panel.
struct CeliacViewState {
  bool markersOpen = false;
  bool genesOpen = false;
};

// The celiac panel: the customer's HLA-DQ study group, the antibody chart of all groups, the
// DQ types found, and the HLA tag markers and other genes in two folding cards.
class CeliacReportView : public PanelView<CeliacViewState> {
 public:
  using State = CeliacViewState;

  CeliacReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                   CeliacCitations citations, std::shared_ptr<CeliacViewState> state);

 private:
  void build() override;
  Gtk::Widget& heroCard(const GroupCall& call);
  Gtk::Widget& chartCard(const std::vector<CeliacGroup>& groups, const GroupCall& call);
  Gtk::Widget& typesCard();
  Gtk::Widget& markersCard();
  Gtk::Widget* genesCard();
  Gtk::Widget& markerRow(const LegacyFinding& row);
  Gtk::Widget& geneRow(const LegacyFinding& row);

  LegacyReport report_;
  ReportQuery query_;
  CeliacCitations citations_;
};

ReportViewBuilder celiacReportViewBuilder(const desktop::Launcher& launcher,
                                          CeliacCitations citations);

}  // namespace ov
