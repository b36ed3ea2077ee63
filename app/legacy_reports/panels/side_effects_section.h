#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/report_query.h"

namespace ov {
namespace desktop {
class Launcher;
}

// The "Side-effect risk" tab of the depression view: the companion report summed up per side
// effect, each card opening into its studies.
class SideEffectsSection : public Gtk::Box {
 public:
  using OnToggle = std::function<void(const std::string& name, bool open)>;

  // `controls` is the depression view's filter block (managed); `opened` the open cards. The
  // studies' links open with `launcher`, which outlives the section.
  SideEffectsSection(const LegacyReport& sideEffects, const ReportQuery& query,
                     const desktop::Launcher& launcher,
                     const std::optional<std::string>& population, bool hideUnreadable,
                     Gtk::Widget& controls, const std::set<std::string>& opened, OnToggle onToggle);

 private:
  Gtk::Widget& studyTile(const LegacyFinding& row, const ReportQuery& query);

  const desktop::Launcher& launcher_;
};

}  // namespace ov
