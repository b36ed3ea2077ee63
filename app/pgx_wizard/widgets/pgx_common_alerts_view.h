#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>
#include <vector>

#include "app/pgx_wizard/common_pgx_alert.h"
#include "ui/palette.h"

namespace ov {

// The common gene-drug alerts that apply to the genome, in severity sections of expandable cards
// with the clinical recommendation and the guideline link, searchable.
class PgxCommonAlertsView : public Gtk::Box {
 public:
  PgxCommonAlertsView(std::vector<MatchedCommonAlert> alerts, std::string filterText,
                      std::function<void(const std::string&)> onFilterChanged,
                      std::function<void(const std::string& url)> openUrl);

 private:
  void renderRows();
  Gtk::Widget* card(const MatchedCommonAlert& alert, ui::Rgba colour);

  std::vector<MatchedCommonAlert> alerts_;
  std::string filterText_;
  std::function<void(const std::string&)> onFilterChanged_;
  std::function<void(const std::string&)> openUrl_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 8};
};

}  // namespace ov
