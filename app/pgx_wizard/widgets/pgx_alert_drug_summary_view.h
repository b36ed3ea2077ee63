#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>
#include <vector>

#include "app/pgx_wizard/alert_drug_summary.h"
#include "app/pgx_wizard/widgets/pgx_result_frame.h"

namespace ov {

// One card per drug with alert records, the 250 most prescribed first, with a filter by name; a
// card opens the drug's alert records.
class PgxAlertDrugSummaryView : public Gtk::Box {
 public:
  PgxAlertDrugSummaryView(std::vector<AlertDrugSummary> summaries, std::string filterText,
                          std::function<void(const std::string&)> onFilterChanged,
                          std::function<void(const AlertDrugSummary&)> onDrugSelected);

 private:
  void renderRows();
  Gtk::Widget* card(const AlertDrugSummary& summary);

  std::vector<AlertDrugSummary> summaries_;
  std::string filterText_;
  std::function<void(const std::string&)> onFilterChanged_;
  std::function<void(const AlertDrugSummary&)> onDrugSelected_;
  PgxResultFrame* frame_ = nullptr;
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box count_{Gtk::ORIENTATION_VERTICAL};
};

}  // namespace ov
