#pragma once

#include <gtkmm/box.h>

#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/legacy_reports/panels/nutrition_view_texts.h"
#include "app/legacy_reports/report_query.h"

namespace ov {

// One variant of the nutrition and detox view: gene, rsid and genome link, genotype, copies,
// frequencies, the unusual-call warning and the variant's texts.
class NutritionVariantElement : public Gtk::Box {
 public:
  NutritionVariantElement(const NutriVariant& variant, const ReportQuery& query,
                          NutritionPanel panel);
};

}  // namespace ov
