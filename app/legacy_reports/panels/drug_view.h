#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/drug_logic.h"
#include "app/legacy_reports/report_query.h"

namespace ov {
namespace desktop {
class Launcher;
}

// The "By medication" tab of the depression view: the treatment map with the detail card of the
// selected medication, the filters, and the response bars per medication; a bar row or the
// detail card's button opens the medication's studies in a sheet.
class DrugsSection : public Gtk::Box {
 public:
  using OnSelect = std::function<void(std::optional<std::string> name)>;

  // `filters` is the depression view's filter block (managed). The studies' links open with
  // `launcher`, which outlives the section.
  DrugsSection(const LegacyReport& report, const std::optional<LegacyReport>& sideEffects,
               const ReportQuery& query, const desktop::Launcher& launcher,
               const std::optional<std::string>& population, Gtk::Widget& filters,
               const std::optional<std::string>& selected, OnSelect onSelect);

  void openStudies(const DrugProfile& profile);

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Gtk::Widget& detailCard(const DrugProfile& profile);
  Gtk::Widget& studyTile(const LegacyFinding& row, bool response);
  void buildBars();

  ReportQuery query_;
  const desktop::Launcher& launcher_;
  OnSelect onSelect_;
  std::vector<DrugProfile> profiles_;
  std::vector<const DrugProfile*> kept_;
  Gtk::Box barsHolder_{Gtk::ORIENTATION_VERTICAL, 0};
  int barsWidth_ = 0;
};

}  // namespace ov
