/*
 * Turns a fitness report into the strings, status looks and bar geometry that the panel displays.
 * traitResults groups and scores the rows; its results feed rankedTraits, whose order decides the
 * headline and the "fewest" line, while each score and comparison feeds the meter, distribution
 * and tendon helpers. The remaining helpers word a single finding. Nothing here keeps state beyond
 * constant tables, so the functions can be called in any order once their inputs exist.
 */
#include "app/legacy_reports/panels/fitness_texts.h"

#include <algorithm>
#include <array>

#include "app/legacy_reports/panels/rule_text.h"
#include "platform/text/number_format.h"

namespace ov {

// The rows are moved out of the map first, because the score and the comparison are both computed
// from result.rows. A trait without rows still gets an entry.
std::vector<TraitResult> traitResults(const LegacyReport& report) {
  auto byTrait = rowsByTrait(report);
  std::vector<TraitResult> results;
  for (FitnessTrait trait : kFitnessTraits) {
    TraitResult result;
    result.trait = trait;
    result.rows = std::move(byTrait[trait]);
    result.score = scoreOf(result.rows);
    result.comparison = compareWithPeople(result.rows);
    results.push_back(std::move(result));
  }
  return results;
}

// Sorts pointers to avoid copying the rows; they point into `results`, which stays unchanged
// meanwhile.
std::vector<FitnessTrait> rankedTraits(const std::vector<TraitResult>& results) {
  std::vector<const TraitResult*> compared;
  for (const auto& result : results) {
    if (result.comparison)
      compared.push_back(&result);
  }
  // The comparison must stay a strict "greater than": with ">=" equal elements would break the
  // ordering std::stable_sort requires.
  std::stable_sort(compared.begin(), compared.end(), [](const auto* a, const auto* b) {
    return a->comparison->percentile > b->comparison->percentile;
  });
  std::vector<FitnessTrait> ranked;
  for (const auto* result : compared)
    ranked.push_back(result->trait);
  return ranked;
}

std::string profileHeadline(const std::vector<FitnessTrait>& ranked) {
  if (ranked.empty())
    return "Not enough of these genes were in your data";
  return "Strongest: " + traitInfo(ranked.front()).title;
}

// With a single ranked trait the first and the last are the same, and it would be called both
// strongest and fewest.
std::optional<std::string> fewestLine(const std::vector<FitnessTrait>& ranked) {
  if (ranked.size() < 2)
    return std::nullopt;
  return "Fewest performance variants: " + traitInfo(ranked.back()).title;
}

// The benefit's numeric value is the index, so the entries must follow the order of PepBenefit,
// and a new value needs a new entry and a larger array. The table is static, which keeps the
// returned reference valid.
const StatusSpec& pepBenefitSpec(PepBenefit benefit) {
  static const std::array<StatusSpec, 4> kSpecs{{
      {"Full benefit", report_colors::green, "check_circle_outline"},
      {"Partial", report_colors::amber, "adjust"},
      {"No PEP", 0xFF607D8B, "radio_button_unchecked"},
      {"Not in your data", 0xFFCFD8DC, "help_outline"},
  }};
  return kSpecs[static_cast<std::size_t>(benefit)];
}

std::vector<BarSegment> benefitSegments(const SectionScore& score) {
  return {{pepBenefitSpec(PepBenefit::full), score.full},
          {pepBenefitSpec(PepBenefit::partial), score.partial},
          {pepBenefitSpec(PepBenefit::none), score.none},
          {pepBenefitSpec(PepBenefit::notRead), score.notRead}};
}

// Built from benefitSegments, so the spoken names, counts and order can't drift from the segments
// themselves.
std::string benefitSegmentsLabel(const std::string& title, const SectionScore& score) {
  std::vector<std::string> parts;
  for (const auto& segment : benefitSegments(score))
    parts.push_back(segment.spec.label + " " + std::to_string(segment.count));
  return title + ": " + joinTexts(parts, ", ");
}

// A missing percent wins over everything. Otherwise the comparison replaces the percent: a score
// of 50% with percentile 62 reads "more than 62% of people", and without a comparison it reads
// "50%".
std::string meterValueText(const SectionScore& score,
                           const std::optional<TraitComparison>& comparison) {
  const auto percent = score.percent();
  if (!percent)
    return "not read";
  if (!comparison)
    return std::to_string(*percent) + "%";
  return "more than " + std::to_string(comparison->percentile) + "% of people";
}

std::string meterCountsLine(const SectionScore& score) {
  std::string line = std::to_string(score.full) + " full · " + std::to_string(score.partial) +
                     " partial · " + std::to_string(score.none) + " none";
  if (score.notRead > 0)
    line += " · " + std::to_string(score.notRead) + " not in your data";
  return line;
}

// Unlike meterValueText, this gives the percent and the comparison together, so "Iron: 50 percent,
// more than 62 percent of people" is possible.
std::string meterSpokenLabel(const std::string& title, const SectionScore& score,
                             const std::optional<TraitComparison>& comparison) {
  const auto percent = score.percent();
  std::string label =
      title + ": " + (percent ? std::to_string(*percent) + " percent" : std::string("not read"));
  if (comparison)
    label += ", more than " + std::to_string(comparison->percentile) + " percent of people";
  return label;
}

// The percent is held to 0 to 100 so the fill can't leave the bar: 50 on a width of 200 gives 100.
// A zero or negative width gives 0.
double meterFillWidth(const std::optional<int>& percent, double width) {
  if (!percent || width <= 0)
    return 0;
  return std::clamp(*percent, 0, 100) / 100.0 * width;
}

// With typical 2, maxCount 4, width 200 and a tick of 2, the share is 0.5 and the left edge 99,
// which centres the tick on 100. At share 0 the edge would be -1 and is held at 0.
std::optional<double> typicalTickLeft(const TraitComparison& comparison, double width,
                                      double tickWidth) {
  if (comparison.maxCount == 0)
    return std::nullopt;
  const double share = std::clamp(comparison.typical / comparison.maxCount, 0.0, 1.0);
  // A bar narrower than the tick would invert the range: the tick then starts at 0.
  return std::clamp(share * width - tickWidth / 2, 0.0, std::max(0.0, width - tickWidth));
}

double distributionTop(const std::vector<double>& distribution) {
  double top = 0;
  for (double value : distribution)
    top = std::max(top, value);
  return top;
}

// Scales against the tallest bar, not against 1: value 0.25 with top 0.5, base 4 and span 40 gives
// 24. The early return also avoids dividing by zero.
double distributionBarHeight(double value, double top, double base, double span) {
  if (top <= 0)
    return base;
  return base + span * std::clamp(value / top, 0.0, 1.0);
}

std::string distributionSpokenLabel(const TraitComparison& comparison) {
  return "Distribution of performance variants among people; yours: " +
         std::to_string(comparison.yours) + " of " + std::to_string(comparison.maxCount);
}

std::string distributionCaption(const TraitComparison& comparison) {
  return "How many PEP copies people carry across these " + std::to_string(comparison.compared) +
         " genes (0 to " + std::to_string(comparison.maxCount) +
         "). You: " + std::to_string(comparison.yours) + " (teal), more than " +
         std::to_string(comparison.percentile) + "% of people; a typical person carries about " +
         text::formatFixed(comparison.typical, 1) + ".";
}

// Without a comparison this is false, so tendonLeadIn falls back to the wording for everyone. The
// limit is exclusive: 39 counts as fewer, 40 doesn't. tendonSentence and tendonLeadIn both rely on
// it, which keeps their messages in agreement.
bool fewerTendonVariants(const std::optional<TraitComparison>& comparison) {
  return comparison && comparison->percentile < 40;
}

// The missing comparison must be handled first, since the share text below dereferences it.
std::string tendonSentence(const std::optional<TraitComparison>& comparison) {
  if (!comparison)
    return "Too few tendon and ligament genes were read from your data to compare.";
  const std::string share =
      " (more than " + std::to_string(comparison->percentile) + "% of people).";
  if (fewerTendonVariants(comparison))
    return "You carry fewer of the protective tendon and ligament variants than most people" +
           share;
  return "You carry as many or more of the protective tendon and ligament variants than most "
         "people" +
         share;
}

// Genes that weren't read count only in the total, which comes from the rows: 1 full, 1 partial, 1
// none and 1 not read give "3 of 4".
std::string tendonCountsLine(const TraitResult& tendons) {
  const SectionScore& score = tendons.score;
  const int read = score.full + score.partial + score.none;
  return std::to_string(read) + " of " + std::to_string(tendons.rows.size()) +
         " tendon and ligament genes were read: " + std::to_string(score.full) + " full, " +
         std::to_string(score.partial) + " partial, " + std::to_string(score.none) +
         " without the variant.";
}

std::string tendonLeadIn(const std::optional<TraitComparison>& comparison) {
  return fewerTendonVariants(comparison)
             ? "Practices that matter even more for you:"
             : "Practices that protect tendons and ligaments for everyone:";
}

// The list is the same for every result; only the lead-in above it changes.
const std::vector<std::string>& tendonPractices() {
  static const std::vector<std::string> kPractices{
      "Increase training load gradually; sudden jumps in volume or intensity are the most common "
      "trigger for tendon problems.",
      "Include strength work that loads tendons slowly (heavy, slow and eccentric exercises); it "
      "is the best-supported treatment for tendinopathy.",
      "Use a structured warm-up with balance, landing and strength drills; programmes like FIFA "
      "11+ cut knee and ACL injuries in team sports.",
      "Give tendons recovery time between hard sessions; they adapt more slowly than muscle."};
  return kPractices;
}

// The switch has no default, so a compiler that warns about unhandled enum values can point here
// when PepKind grows. A value outside the cases gives an empty phrase.
std::string pepPhrase(PepKind kind, const std::string& pep) {
  switch (kind) {
    case PepKind::perCopy:
      return "each copy of " + pep + " helps";
    case PepKind::needsBoth:
      return "both copies (" + pep + ") needed";
    case PepKind::heterozygote:
      return "benefit in " + pep + " heterozygotes";
  }
  return {};
}

std::optional<std::int64_t> pepCopiesOf(const LegacyFinding& row) {
  return wholeNumberField(row, "pepCopies");
}

// Only a JSON number counts: a share stored as text gives no result, so the row leaves the
// sentence out.
std::optional<double> genotypeShareOf(const LegacyFinding& row) {
  if (!row.raw.is_object())
    return std::nullopt;
  const auto it = row.raw.find("genotypeFrequencyPct");
  if (it == row.raw.end() || !it->is_number())
    return std::nullopt;
  return it->get<double>();
}

std::string formatGenotypeShare(double share) {
  return text::formatFixed(share, share < 10 ? 1 : 0);
}

std::string genotypeShareText(double share) {
  return formatGenotypeShare(share) + "% of people share your genotype";
}

// Only the exact genotype "N/A" is replaced; other values appear as they stand.
std::string fitnessGenotypeText(const LegacyFinding& row) {
  return "Your genotype: " +
         (row.genotype == "N/A" ? std::string("not in your data") : row.genotype) +
         " · PEP: " + pepPhrase(pepKind(row), row.field("pep"));
}

std::string rsidWithVariant(const LegacyFinding& row) {
  const std::string variant = row.field("variant");
  std::string text = row.displayRsid();
  if (!variant.empty() && variant != "N/A")
    text += " · " + variant;
  return text;
}

// Follows the order of fitnessSpotlights, not that of the report, and leaves out genes the report
// has no row for. The spotlight pointer refers to that function's static list and the row is
// copied, so a match doesn't depend on the report staying alive.
std::vector<SpotlightMatch> spotlightMatches(const LegacyReport& report) {
  std::vector<SpotlightMatch> matches;
  for (const Spotlight& spotlight : fitnessSpotlights()) {
    for (const LegacyFinding& row : report.allFindings()) {
      if (row.displayRsid() == spotlight.rsid) {
        matches.push_back({&spotlight, row});
        // Stops at the first row, so a gene listed in several sections gives one match.
        break;
      }
    }
  }
  return matches;
}

// An unread row has no genotype worth showing, so its badge is the label alone; a read one gives,
// for example, "Partial · AG".
std::string spotlightBadgeText(const LegacyFinding& row) {
  const PepBenefit benefit = benefitOf(row);
  if (benefit == PepBenefit::notRead)
    return pepBenefitSpec(benefit).label;
  return pepBenefitSpec(benefit).label + " · " + row.genotype;
}

}  // namespace ov
