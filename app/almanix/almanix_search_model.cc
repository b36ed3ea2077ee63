/*
 * Keeps the search sheet's state and emits changed_ when listeners should redraw from state().
 * Typed text goes from onSearchChanged to performSearch, a goal goes through selectGoal, and both
 * run their lookup inside the call, after an emission that shows it as pending. A non-blank query
 * drops the selected goal, while selectGoal relies on the field having been emptied.
 */
#include "app/almanix/almanix_search_model.h"

#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/recent_selections.h"
#include "app/almanix/supplement_data.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/text/trim.h"

namespace ov {

AlmanixSearchModel::AlmanixSearchModel(SupplementData& supplements,
                                       AlmanixDetectionService& detection,
                                       prefs::Preferences& preferences)
    : supplements_(supplements), detection_(detection), preferences_(preferences) {}

void AlmanixSearchModel::loadData() {
  try {
    if (const std::optional<std::string> stored =
            preferences_.getString(kAlmanixRecentSelectionsKey))
      state_.recent = readRecentSelections(*stored);
  } catch (const std::exception&) {
    state_.recent.clear();
  }
  // Separate from the block above, so a failure in reading the recent picks does not cost the user
  // the goals.
  try {
    state_.goals = detection_.allGoals();
  } catch (const std::exception&) {
    state_.goals.clear();
  }
  state_.loading = false;
  changed_.emit();
}

void AlmanixSearchModel::onSearchChanged(const std::string& fieldText) {
  state_.fieldText = fieldText;
  const std::string query(text::trim(fieldText));
  // Blanks alone count as no query: the results go but a selected goal stays.
  if (query.empty()) {
    state_.results.clear();
    state_.searching = false;
    changed_.emit();
    return;
  }
  if (state_.selectedGoal) {
    state_.selectedGoal.reset();
    state_.goalSupplements.clear();
  }
  state_.searching = true;
  changed_.emit();
  performSearch(query);
}

void AlmanixSearchModel::performSearch(const std::string& query) {
  try {
    std::vector<Supplement> found = supplements_.suggestionsNow(query);
    // A changed_ handler may have called onSearchChanged again before this lookup began. If "zin"
    // became "zinc" that way, the inner call has already set results and searching, so the outer
    // one leaves both alone.
    if (text::trim(state_.fieldText) != query)
      return;
    if (found.size() > kMaxResults)
      found.resize(kMaxResults);
    state_.results = std::move(found);
  } catch (const std::exception&) {
    // A failed search keeps the earlier results.
  }
  state_.searching = false;
  changed_.emit();
}

void AlmanixSearchModel::selectGoal(const SupplementGoal& goal) {
  // Choosing the goal that is already selected, compared by name, deselects it.
  if (state_.selectedGoal && state_.selectedGoal->name == goal.name) {
    state_.selectedGoal.reset();
    state_.goalSupplements.clear();
    changed_.emit();
    return;
  }
  state_.selectedGoal = goal;
  state_.goalSupplements.clear();
  state_.goalLoading = true;
  changed_.emit();
  try {
    std::vector<Supplement> found = detection_.supplementsForGoal(goal.name);
    if (state_.selectedGoal && state_.selectedGoal->name == goal.name)
      state_.goalSupplements = std::move(found);
  } catch (const std::exception&) {
    state_.goalSupplements.clear();
  }
  state_.goalLoading = false;
  changed_.emit();
}

// Does not emit changed_. A failed write still leaves the new list in state_.
void AlmanixSearchModel::saveRecentSelection(const Supplement& supplement) {
  state_.recent = withRecentSelection(std::move(state_.recent), supplement);
  try {
    preferences_.set(kAlmanixRecentSelectionsKey, writeRecentSelections(state_.recent));
  } catch (const std::exception& e) {
    log::debugOnly(std::string("Could not save the recent supplements: ") + e.what());
  }
}

}  // namespace ov
