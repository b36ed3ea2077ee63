#pragma once

#include <memory>
#include <optional>
#include <set>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/fitness_texts.h"
#include "app/legacy_reports/panels/panel_view.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"

namespace ov {

// What the fitness view keeps while the report screen shows the panel.
struct FitnessViewState {
  std::set<FitnessTrait> openTraits;
  bool hideNotInData = true;
  // The trait whose distribution the profile shows.
  std::optional<FitnessTrait> chosenTrait;
};

// The fitness panel: the training profile with one meter per trait, the spotlight genes, the
// tendon and ligament card, then one folding card per trait with its SNPs.
class FitnessReportView : public PanelView<FitnessViewState> {
 public:
  using State = FitnessViewState;

  FitnessReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                    std::shared_ptr<FitnessViewState> state);

 private:
  void build() override;
  Gtk::Widget& profileCard(const std::vector<TraitResult>& results);
  Gtk::Widget& meter(const TraitResult& result);
  Gtk::Widget* spotlightCard();
  Gtk::Widget& tendonCard(const TraitResult& tendons);
  Gtk::Widget* traitCard(const TraitResult& result);

  LegacyReport report_;
  ReportQuery query_;
};

ReportViewBuilder fitnessReportViewBuilder(const desktop::Launcher& launcher);

}  // namespace ov
