#pragma once

#include <sigc++/signal.h>

#include <optional>
#include <string>
#include <vector>

#include "app/almanix/supplement.h"

namespace ov::prefs {
class Preferences;
}

namespace ov {

class SupplementData;
class AlmanixDetectionService;

// The state of the supplement search sheet, apart from its widgets: search results, goals and
// the goal's supplements, recent picks. Every failure is silent.
class AlmanixSearchModel {
 public:
  static constexpr std::size_t kMaxResults = 20;

  struct State {
    bool loading = true;
    bool searching = false;
    bool goalLoading = false;
    std::string fieldText;  // untrimmed
    std::vector<Supplement> results;
    std::vector<Supplement> recent;
    std::vector<SupplementGoal> goals;
    std::optional<SupplementGoal> selectedGoal;
    std::vector<Supplement> goalSupplements;
  };

  AlmanixSearchModel(SupplementData& supplements, AlmanixDetectionService& detection,
                     prefs::Preferences& preferences);

  const State& state() const { return state_; }
  sigc::signal<void()>& signal_changed() { return changed_; }

  void loadData();
  void onSearchChanged(const std::string& fieldText);
  // The field is emptied by the caller first (which runs onSearchChanged).
  void selectGoal(const SupplementGoal& goal);
  void saveRecentSelection(const Supplement& supplement);

 private:
  void performSearch(const std::string& query);

  SupplementData& supplements_;
  AlmanixDetectionService& detection_;
  prefs::Preferences& preferences_;
  State state_;
  sigc::signal<void()> changed_;
};

}  // namespace ov
