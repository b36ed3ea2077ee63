#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace ov {

// How a gene's activity is changed by the variants, read from its activity text.
enum class GeneTrend { up, down, changed, typical, unmeasured, unknown };

// "GeneTrend.up", ...
std::string geneTrendName(GeneTrend trend);

// How a trend is shown: label, colour (0xRRGGBB) and icon, on screen and in the PDF.
struct HormoneTrendLook {
  std::string label;
  std::uint32_t color;
  std::string icon;
};
HormoneTrendLook hormoneTrendLook(GeneTrend trend);

// A read-only view of one gene row of the hormone report (the row is shared, never changed).
class HormoneGene {
 public:
  explicit HormoneGene(const json::Json& row) : row_(&row) {}

  const json::Json& row() const { return *row_; }
  // The first value among the keys whose text form, trimmed, is not empty; trimmed.
  std::string get(std::initializer_list<std::string_view> keys) const;

  std::string symbol() const { return get({"Gene"}); }
  std::string name() const { return get({"Full Gene Name"}); }
  std::string pathway() const { return get({"Pathway"}); }
  std::string copy1() const { return get({"Activity Gene Copy 1"}); }
  std::string copy2() const { return get({"Activity Gene Copy 2"}); }
  std::string activity() const { return get({"Overall Gene Activity", "Activity"}); }
  std::string effect() const {
    return get({"Effect on Hormone Balance", "Explanation of Effect of Overall Gene Activity"});
  }
  std::string lifestyle() const {
    return clean(get({"Non-Pharmaceutical Interventions, Supplements, Herbs, etc", "Non-Pharma"}));
  }
  std::string medications() const {
    return clean(get({"Most Relevant Pharmaceutical Interventions", "Pharma"}));
  }
  std::string avoid() const { return get({"Things to Avoid", "Avoid"}); }
  GeneTrend trend() const { return trendOf(activity()); }
  // A row the cards made for a gene that only the SNP rows name.
  bool noVariants() const;

  // Drops a leading "None specified." when more text follows it.
  static std::string clean(std::string_view text);
  static GeneTrend trendOf(std::string_view activity);

 private:
  const json::Json* row_;
};

}  // namespace ov
