#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <string>

#include "app/pgx_wizard/pgx_hla_table_model.h"
#include "ui/sortable_table.h"

namespace ov {

// The genome's HLA allergy associations: a filter, a count line, the colour legend and a table
// whose gene and diplotype columns sort; susceptibility in red, protection in green.
class PgxHlaAllergyTable : public Gtk::Box {
 public:
  PgxHlaAllergyTable(std::shared_ptr<const HlaAllergyList> associations, std::string filterText,
                     std::function<void(const std::string&)> onFilterChanged);

  PgxHlaTableModel& model() { return model_; }
  // None when there are no associations (the empty state).
  ui::SortableTable* table() { return table_; }

  static constexpr const char* kSusceptibilityFill = "#FFCDD2";
  static constexpr const char* kProtectiveFill = "#C8E6C9";

 private:
  void renderRows();

  PgxHlaTableModel model_;
  std::string filterText_;
  std::function<void(const std::string&)> onFilterChanged_;
  ui::SortableTable* table_ = nullptr;
  Gtk::Box count_{Gtk::ORIENTATION_VERTICAL};
};

}  // namespace ov
