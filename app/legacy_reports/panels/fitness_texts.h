#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/fitness_logic.h"
#include "app/legacy_reports/panels/fitness_traits.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Texts, status looks and geometry of the fitness panel, shared by its view and its PDF.

inline constexpr std::uint32_t kFitnessTrackColor = 0xFFE1E5E8;
inline constexpr std::uint32_t kFitnessTypicalColor = 0xFF263238;
inline constexpr std::uint32_t kFitnessOtherBarColor = 0xFFB0BEC5;

// One trait of a report: its rows, their score and the comparison with other people.
struct TraitResult {
  FitnessTrait trait = FitnessTrait::tendons;
  std::vector<LegacyFinding> rows;
  SectionScore score;
  std::optional<TraitComparison> comparison;
};

// All six traits, in trait order.
std::vector<TraitResult> traitResults(const LegacyReport& report);
// The traits with a comparison, highest percentile first; equal ones keep the trait order.
std::vector<FitnessTrait> rankedTraits(const std::vector<TraitResult>& results);
// "Strongest: …" or "Not enough of these genes were in your data".
std::string profileHeadline(const std::vector<FitnessTrait>& ranked);
// "Fewest performance variants: …" when two or more traits are ranked.
std::optional<std::string> fewestLine(const std::vector<FitnessTrait>& ranked);

const StatusSpec& pepBenefitSpec(PepBenefit benefit);
// The four statuses in order with their counts, zero counts included.
std::vector<BarSegment> benefitSegments(const SectionScore& score);
// "Tendons & injury: Full benefit 1, Partial 2, No PEP 0, Not in your data 3".
std::string benefitSegmentsLabel(const std::string& title, const SectionScore& score);

// The right-hand text of a meter: "not read", "50%" or "more than 62% of people".
std::string meterValueText(const SectionScore& score,
                           const std::optional<TraitComparison>& comparison);
// "2 full · 1 partial · 0 none", with " · 3 not in your data" when any.
std::string meterCountsLine(const SectionScore& score);
// "Iron: 50 percent", "Iron: not read", with ", more than 62 percent of people".
std::string meterSpokenLabel(const std::string& title, const SectionScore& score,
                             const std::optional<TraitComparison>& comparison);
// Width of the meter's fill: nothing when nothing was read.
double meterFillWidth(const std::optional<int>& percent, double width);
// Left edge of the typical person's tick (`tickWidth` wide, centred on its share of `width`),
// kept within the bar; none when there is nothing to compare with.
std::optional<double> typicalTickLeft(const TraitComparison& comparison, double width,
                                      double tickWidth);

// The largest share of a distribution (0 when empty).
double distributionTop(const std::vector<double>& distribution);
// A bar of `base` plus its share of `span`; every bar `base` when the top is 0.
double distributionBarHeight(double value, double top, double base, double span);
std::string distributionSpokenLabel(const TraitComparison& comparison);
// "How many PEP copies people carry across these 4 genes (0 to 8). You: 5 (teal), …".
std::string distributionCaption(const TraitComparison& comparison);

// The tendon rows place the user below most people when their percentile is under 40.
bool fewerTendonVariants(const std::optional<TraitComparison>& comparison);
std::string tendonSentence(const std::optional<TraitComparison>& comparison);
// "3 of 4 tendon and ligament genes were read: 1 full, 1 partial, 1 without the variant."
std::string tendonCountsLine(const TraitResult& tendons);
std::string tendonLeadIn(const std::optional<TraitComparison>& comparison);
const std::vector<std::string>& tendonPractices();

// "each copy of G helps", "both copies (GG) needed", "benefit in AG heterozygotes".
std::string pepPhrase(PepKind kind, const std::string& pep);
// The row's "pepCopies" as a whole number; none when absent or not a number.
std::optional<std::int64_t> pepCopiesOf(const LegacyFinding& row);
// The row's "genotypeFrequencyPct"; none when absent or not a number.
std::optional<double> genotypeShareOf(const LegacyFinding& row);
// One decimal below 10 ("9.5"), none from 10 up ("23").
std::string formatGenotypeShare(double share);
// "23% of people share your genotype".
std::string genotypeShareText(double share);
// "Your genotype: AG · PEP: each copy of G helps" ("not in your data" for "N/A").
std::string fitnessGenotypeText(const LegacyFinding& row);
// The rsid, then " · " and the variant when it is neither empty nor "N/A".
std::string rsidWithVariant(const LegacyFinding& row);

// A spotlight gene with the first row of the report that has its rsid.
struct SpotlightMatch {
  const Spotlight* spotlight = nullptr;
  LegacyFinding row;
};
std::vector<SpotlightMatch> spotlightMatches(const LegacyReport& report);
// "Not in your data", or the benefit label, " · " and the genotype.
std::string spotlightBadgeText(const LegacyFinding& row);

inline constexpr const char* kFitnessProfileOverline = "YOUR TRAINING PROFILE";
inline constexpr const char* kFitnessProfileKey =
    "Bars: the share of the studied performance-enhancing variants (PEPs) you carry, among genes "
    "read from your data. The dark tick is a typical person. Tap a trait to see where you sit "
    "among other people.";
inline constexpr const char* kFitnessSpotlightOverline = "SPOTLIGHT GENES";
inline constexpr const char* kFitnessSpotlightLine =
    "The most-studied genes in this panel, with how strong the evidence is.";
inline constexpr const char* kFitnessTendonOverline = "PROTECTING YOUR TENDONS & LIGAMENTS";
inline constexpr const char* kFitnessHideChip = "Hide results not in your data";
inline constexpr const char* kFitnessTraitsTitle = "By trait";
inline constexpr const char* kFitnessTraitsSubtitle =
    "What the studies found, what it could mean for training, and each gene behind it.";
inline constexpr const char* kFitnessStudiesHeading = "What studies found";
inline constexpr const char* kFitnessTrainingHeading = "What it could mean for your training";
inline constexpr const char* kFitnessDiscussHeading = "Worth discussing with a coach or physio";
inline constexpr const char* kFitnessNoneInData = "None of these were in your data.";
inline constexpr const char* kFitnessMoreStudies = "More from the studies";
inline constexpr const char* kFitnessClosingNote =
    "Each of these variants has a small effect in studies, mostly in athletes or specific groups, "
    "and the comparison with other people assumes the variants act independently. Training, "
    "sleep, nutrition and recovery matter far more than any single gene. For scientific and "
    "educational information only, not medical advice: talk to your doctor before changing how "
    "you train after an injury or illness, or before taking supplements.";

}  // namespace ov
