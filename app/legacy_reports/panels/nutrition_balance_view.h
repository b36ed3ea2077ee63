#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <set>
#include <vector>

#include "app/legacy_reports/panels/nutrition_advice.h"

namespace ov {

// The merged suggestions as two-sided bars grouped by strength: genes that suggest an item to
// the right of the centre line, genes that suggest limiting it to the left. A row opens a sheet
// with the genes and variants behind it.
class NutritionBalanceView : public Gtk::Box {
 public:
  using ShowAll = std::function<void(SignalTier tier)>;

  NutritionBalanceView(std::vector<BalanceItem> items, std::set<SignalTier> openedTiers,
                       ShowAll onShowAll);

 private:
  Gtk::Widget* build(bool wide);
  Gtk::Widget& row(const BalanceItem& item, bool wide);
  void openSheet(const BalanceItem& item);

  std::vector<BalanceItem> items_;
  std::set<SignalTier> openedTiers_;
  ShowAll onShowAll_;
  double scale_;
};

}  // namespace ov
