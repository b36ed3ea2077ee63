#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/nutrition_advice.h"
#include "app/legacy_reports/panels/nutrition_view_texts.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/report_view_builder.h"
#include "app/pathway_patterns/detox_pattern_logic.h"
#include "app/pathway_patterns/pathway_pattern_services.h"
#include "platform/async/task_scope.h"

namespace ov {
namespace desktop {
class Launcher;
}

// What the nutrition view keeps while the report screen shows the panel; the screen rebuilds the
// view on every search and the state carries over.
struct NutritionViewState {
  std::set<std::string> openAreas;
  bool showAllEncouraged = false;
  bool showAllCareful = false;
  bool balanceMode = false;
  std::set<SignalTier> openedTiers;
  bool patternFailed = false;
  std::optional<std::string> requestedCustomer;
  // The summary bars grew in once; the bars of later builds are drawn at full length.
  bool barsGrown = false;
  // The pathway pattern's inputs and result; they outlive each rebuilt view.
  bool referenceRequested = false;
  std::shared_ptr<const PatternReference> patternReference;
  std::shared_ptr<const PathwayEffects> pathwayEffects;
  const void* scoredReport = nullptr;
  std::shared_ptr<const PatternResult> patternResult;
  std::set<std::string> focusKeys;
  // The view on show, told when a load ends.
  std::function<void()> onPatternChanged;
  const void* patternListener = nullptr;
  async::TaskScope patternLoads{"NutritionPattern"};
};

// The view of the nutrition and detox panels: summary, ranked suggestions (cards or balance),
// the detox pathway, one card per area with its variants and, in the detox panel, the cards that
// lead to the fuller report.
class NutritionReportView : public Gtk::Box {
 public:
  // `patterns` and `genome` (the genome the hub opened) feed the pathway pattern; without them
  // the pattern section stays hidden. Web links open with `launcher`, which outlives the view.
  NutritionReportView(LegacyReport report, ReportQuery query, const desktop::Launcher& launcher,
                      bool detox, std::string upgradeUrl, bool showPattern,
                      std::shared_ptr<NutritionViewState> state,
                      PathwayPatternServices* patterns = nullptr, std::string genome = {});
  ~NutritionReportView() override;

 private:
  NutritionPanel panel() const {
    return detox_ ? NutritionPanel::detox : NutritionPanel::nutrition;
  }
  bool patternOn() const { return showPattern_ && !detox_; }
  void updatePattern();
  void patternSection(Gtk::Box& column);
  void build();
  // Taps change the state and build again once the tap's handlers are done.
  void rebuildLater();
  Gtk::Widget& summaryCard(const std::vector<NutriCategory>& categories,
                           const std::vector<NutriVariant>& variants, const NutriTotals& totals);
  Gtk::Widget& promotionCard(const Upsell& upsell, std::size_t lockedCount);
  Gtk::Widget& suggestionSections(const std::vector<NutriCategory>& categories,
                                  const std::vector<NutriVariant>& variants);
  Gtk::Widget* areaCard(const NutriCategory& category);
  void toggleArea(const std::string& id);
  // Opens or closes an area from its summary row; an opened card is brought into view.
  void toggleAreaFromSummary(const std::string& id);
  void openGeneSheet(const std::string& gene);
  void openLockedSheet(const std::string& gene);
  void openUpgrade(const std::string& card);

  LegacyReport report_;
  ReportQuery query_;
  const desktop::Launcher& launcher_;
  bool detox_;
  std::string upgradeUrl_;
  bool showPattern_;
  std::shared_ptr<NutritionViewState> state_;
  PathwayPatternServices* patterns_;
  std::string genome_;
  std::vector<NutriVariant> variants_;
  sigc::connection pendingBuild_;
  std::optional<std::string> scrollToArea_;
  std::map<std::string, Gtk::Widget*> areaHeaders_;
  async::TaskScope scope_{"NutritionReportView"};
};

// The panel view builder the hub hands to the report screen; the view state lives as long as
// the builder. The nutrition panel's pattern is that of `genome`.
ReportViewBuilder nutritionReportViewBuilder(const desktop::Launcher& launcher,
                                             NutritionPanel panel, std::string upgradeUrl,
                                             PathwayPatternServices* patterns = nullptr,
                                             std::string genome = {});

}  // namespace ov
