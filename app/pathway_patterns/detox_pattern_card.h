#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/pathway_patterns/detox_pattern_insight.h"
#include "app/pathway_patterns/pattern_reference.h"

namespace ov {

class PathwayPatternDiagram;

// The customer's detox pathway pattern: whether and where a pattern was found, its loaded loops
// and links with their percentiles, the diagram, and the report's suggestions it points to.
class DetoxPatternCard : public ReportCard {
 public:
  using GeneTap = std::function<void(const std::string& gene)>;

  DetoxPatternCard(std::shared_ptr<const PatternReference> reference,
                   std::shared_ptr<const PatternResult> result, std::vector<NutriVariant> variants,
                   GeneTap onGeneTap);

  PathwayPatternDiagram& diagram() { return *diagram_; }

 private:
  DetoxPatternCard(Gtk::Box& column, std::shared_ptr<const PatternReference> reference,
                   std::shared_ptr<const PatternResult> result, std::vector<NutriVariant> variants,
                   GeneTap onGeneTap);
  void build(Gtk::Box& column, const PatternReference& reference, const PatternResult& result,
             const std::vector<NutriVariant>& variants);

  PathwayPatternDiagram* diagram_ = nullptr;
  GeneTap onGeneTap_;
  std::shared_ptr<const PatternReference> reference_;
  std::shared_ptr<const PatternResult> result_;
};

}  // namespace ov
