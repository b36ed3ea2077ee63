#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/celiac_texts.h"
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
class CeliacReportView : public Gtk::Box {
 public:
  CeliacReportView(LegacyReport report, ReportQuery query, CeliacCitations citations,
                   std::shared_ptr<CeliacViewState> state);

  // Applies a change of the state and builds the view again once the current event is done.
  void update(const std::function<void(CeliacViewState&)>& change);

 private:
  void build();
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
  std::shared_ptr<CeliacViewState> state_;
  sigc::connection pendingBuild_;
};

ReportViewBuilder celiacReportViewBuilder(CeliacCitations citations);

}  // namespace ov
