#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/lactation_logic.h"
#include "app/legacy_reports/panels/panel_view.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"

namespace ov {

// What the lactation view keeps while the report screen shows the panel.
struct LactationViewState {
  std::set<lactation::LactationTopic> expandedTopics;
  bool hideUntested = true;
  // The group whose details are shown when it is not the user's own.
  std::optional<int> selectedGroup;
};

// The lactation panel: the male note, the milk group card with its grid and status tiles, four
// highlights, the hide-untested chip and one folding card per topic.
class LactationReportView : public PanelView<LactationViewState> {
 public:
  using State = LactationViewState;

  LactationReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                      lactation::StudyLinkOf studyLink, std::shared_ptr<LactationViewState> state);

 private:
  using MilkGroup = lactation::MilkGroup;
  using SecretorCall = lactation::SecretorCall;
  using LewisCall = lactation::LewisCall;
  using LactationRows = lactation::LactationRows;
  using LactationTopic = lactation::LactationTopic;

  void build() override;
  Gtk::Widget& milkGroupCard(const SecretorCall& secretor, const LewisCall& lewis,
                             const MilkGroup* own);
  Gtk::Widget& milkGroupCardOf(const SecretorCall& secretor, const LewisCall& lewis,
                               const MilkGroup* own, bool tilesBeside);
  Gtk::Widget& groupDetails(const MilkGroup& shown, const MilkGroup* own);
  Gtk::Widget& highlights(const LactationRows& rows);
  Gtk::Widget* topicCard(LactationTopic topic, const LactationRows& rows);
  Gtk::Widget& findingCard(const LegacyFinding& row);
  void selectGroup(int number, const MilkGroup* own);

  LegacyReport report_;
  ReportQuery query_;
  lactation::StudyLinkOf studyLink_;
};

ReportViewBuilder lactationReportViewBuilder(const desktop::Launcher& launcher,
                                             lactation::StudyLinkOf studyLink);

}  // namespace ov
