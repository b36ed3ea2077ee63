/*
 * Turns carrier and drug results into the wording, colours and icons shown to the reader. The
 * status functions look up fixed tables by enum value, and the others assemble sentences from
 * conditions, topics or single findings. drugHeadline() takes the number that mayDifferMedicines()
 * counts. Nothing here changes its input or keeps state beyond constant tables.
 */
#include "app/legacy_reports/panels/carrier_texts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/legacy_reports/panels/rule_text.h"

namespace ov {

const StatusSpec& carrierStatusSpec(CarrierStatus status) {
  // Indexed by the enumerator's value without a range check, so the entries must stay in the
  // declaration order of CarrierStatus, and a new status needs a new entry. The table is static,
  // which keeps the returned reference valid after the call.
  static const std::array<StatusSpec, 5> kSpecs{{
      {"Two copies detected", report_colors::red, "report_outlined"},
      {"Two variants detected", report_colors::red, "report_outlined"},
      {"Carrier variant detected", report_colors::amber, "adjust"},
      {"Not detected", report_colors::green, "check_circle_outline"},
      {"Not tested by your chip", report_colors::grey, "help_outline"},
  }};
  return kSpecs[static_cast<std::size_t>(status)];
}

const StatusSpec& drugStatusSpec(DrugStatus status) {
  // Follows the same rule as the carrier table: one entry per DrugStatus, in declaration order.
  static const std::array<StatusSpec, 3> kSpecs{{
      {"May respond differently", report_colors::amber, "swap_horiz"},
      {"Typical response expected", report_colors::green, "check_circle_outline"},
      {"Not tested by your chip", report_colors::grey, "help_outline"},
  }};
  return kSpecs[static_cast<std::size_t>(status)];
}

std::string carrierHeadline(const std::vector<Condition>& conditions) {
  std::vector<const Condition*> positive;
  std::int64_t tested = 0;
  for (const auto& c : conditions) {
    if (c.positive())
      positive.push_back(&c);
    if (c.status() != CarrierStatus::notTested)
      ++tested;
  }
  // One positive condition is named, and several are only counted, so three give "Variant detected
  // for 3 conditions". The tested count is used only when none is positive.
  if (positive.size() == 1)
    return "Variant detected for " + positive.front()->topic();
  if (!positive.empty())
    return "Variant detected for " + std::to_string(positive.size()) + " conditions";
  return "No carrier variants detected in the " + std::to_string(tested) +
         " conditions your chip tested";
}

std::int64_t mayDifferMedicines(const std::vector<DrugTopic>& topics) {
  return std::count_if(topics.begin(), topics.end(), [](const DrugTopic& t) {
    return !t.otherTrait() && t.status() == DrugStatus::mayDiffer;
  });
}

std::string drugHeadline(std::int64_t mayDiffer) {
  if (mayDiffer == 0)
    return "No variants found that change how you may respond";
  return "You may respond differently to " + std::to_string(mayDiffer) + " medicine" +
         (mayDiffer == 1 ? "" : "s") + " or drug groups";
}

std::string conditionReadLine(const Condition& condition) {
  return condition.gene() + " · " + std::to_string(condition.read()) + " of " +
         std::to_string(condition.total()) + " variant" + (condition.total() == 1 ? "" : "s") +
         " read";
}

std::string drugGenesLine(const DrugTopic& topic) {
  std::vector<std::string> genes;
  for (const auto& row : topic.rows()) {
    const std::string gene = displayGene(row.gene);
    // Compares display names, so two raw gene names that display alike appear once. The linear
    // search keeps the order of first appearance.
    if (gene.empty() || gene == "intergenic" ||
        std::find(genes.begin(), genes.end(), gene) != genes.end())
      continue;
    genes.push_back(gene);
  }
  return joinTexts(genes, ", ");
}

std::string variantDetail(const LegacyFinding& row) {
  const auto copies = variantCopies(row);
  // A missing count means the genotype couldn't be used, which differs from 0 copies: 0 still
  // shows the genotype, just without a copy note.
  if (!copies)
    return "not tested by your chip";
  std::string text =
      "your genotype " + row.genotype + " · typical allele " + row.field("lowRiskAllele");
  if (*copies > 0)
    text += std::string(" · ") + (*copies == 1 ? "one variant copy" : "two variant copies");
  return text;
}

std::string chancePercent(double chance) {
  // Rounds each chance by itself, so 0.25 gives "25%" and a third gives "33%"; percentages shown
  // side by side may not add up to 100.
  return std::to_string(static_cast<long long>(std::round(chance * 100))) + "%";
}

const std::vector<PartnerChoice>& partnerChoices() {
  static const std::vector<PartnerChoice> kChoices{
      {"Not a carrier", 0}, {"Also a carrier", 1}, {"Has the condition", 2}};
  return kChoices;
}

}  // namespace ov
