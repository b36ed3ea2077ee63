#pragma once

#include <gtkmm/box.h>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/report_query.h"

namespace ov {
namespace desktop {
class Launcher;
}

// One SNP of a fitness trait: its first line with the PEP, the benefit with the share of people
// and the categories, what the studies found and the row's links. The longer study text waits
// behind "More from the studies" unless a search is on; once shown it stays for the row's life.
class FitnessRow : public Gtk::Box {
 public:
  // The row's links open with `launcher`, which outlives the row.
  FitnessRow(const LegacyFinding& row, const ReportQuery& query, const desktop::Launcher& launcher);

 private:
  void showStudyText();

  std::string studyText_;
  ReportQuery query_;
  Gtk::Widget* moreButton_ = nullptr;
};

}  // namespace ov
