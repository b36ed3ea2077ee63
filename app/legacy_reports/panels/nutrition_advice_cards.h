#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <set>
#include <string>

#include "app/legacy_reports/panels/nutrition_advice.h"

namespace ov {

// The merged suggestions as up to four cards: consider, be careful with, mixed signals and
// lifestyle. The first two show 8 rows until their "Show all" is pressed.
class NutritionAdviceCards : public Gtk::Box {
 public:
  enum class Card { consider, careful };
  struct Options {
    bool showAllEncouraged = false;
    bool showAllCareful = false;
    std::set<std::string> focusKeys;  // merge keys of the pathway pattern's suggestions
    std::function<void(Card)> onToggle;
  };

  NutritionAdviceCards(const AdviceSummary& summary, Options options);
};

}  // namespace ov
