/*
 * Builds the wording, looks and bar segments of the newer basic critical report from an already
 * parsed V2Summary, its conditions and single rows. Report-level lines and the bar take their
 * numbers from the summary's totals, while the row lines read fields straight from the row's JSON.
 * Codes and frequencies are worded with help from v2NotReadText and v2PctText, so some lines
 * depend on the exact phrasing of those. The functions don't change their input and keep nothing
 * but constant tables.
 */
#include "app/legacy_reports/panels/critical_v2_texts.h"

#include <algorithm>
#include <map>

#include "app/legacy_reports/panels/critical_texts.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "platform/json/json.h"
#include "platform/text/number_format.h"

namespace ov::critical {

using report_colors::amber;
using report_colors::green;
using report_colors::grey;
using report_colors::red;
using text::formatGrouped;

// Used for the bar segments as well. v2ConditionLook repeats the icons and colors of the first
// three entries as literals, so change them in both places.
const StatusSpec& v2SectionSpec(V2Section section) {
  static const std::map<V2Section, StatusSpec> kSpecs{
      {V2Section::finding, {"Finding", red, "report_outlined"}},
      {V2Section::unconfirmed, {"Unconfirmed", amber, "help_center_outlined"}},
      {V2Section::carrier, {"Carrier", kBlue, "family_restroom_outlined"}},
      {V2Section::couldNotConfirm, {"Could not confirm", grey, "help_outline"}},
  };
  return kSpecs.at(section);
}

const StatusSpec& v2ConfidenceSpec(V2Confidence confidence) {
  static const std::map<V2Confidence, StatusSpec> kSpecs{
      {V2Confidence::higher, {"Higher confidence", green, "verified_outlined"}},
      {V2Confidence::moderate, {"Moderate confidence", amber, "adjust"}},
      {V2Confidence::low, {"Low confidence", red, "warning_amber_rounded"}},
  };
  return kSpecs.at(confidence);
}

// Returns a reference into a static table, valid for the rest of the program; a confidence without
// an entry throws std::out_of_range.
const std::string& v2ConfidenceText(V2Confidence confidence) {
  static const std::map<V2Confidence, std::string> kTexts{
      {V2Confidence::higher,
       "Higher confidence: this variant is seen in the general population and your chip type "
       "reads it reliably."},
      {V2Confidence::moderate,
       "Moderate confidence: a rare variant that your chip type reads reliably."},
      {V2Confidence::low,
       "Low confidence: very rare, not validated on your chip type, or your file has unusually "
       "many rare results. Chip results this rare are often wrong."},
  };
  return kTexts.at(confidence);
}

std::string v2FlagNotice(const std::string& code) {
  static const std::map<std::string, std::string> kNotices{
      {"many_rare_calls",
       "Your file has unusually many rare results, a sign of chip read errors. Rare results in "
       "this report are marked low confidence."},
      {"low_call_rate",
       "Your chip file has many missing readings, so fewer locations could be checked."},
      {"chip_type_not_recognised",
       "We could not match your file to a chip type we have checked across other customers, so "
       "results could not be validated against it and are marked low confidence."},
  };
  // An unknown flag is still shown, with underscores turned into spaces, so a new one from the
  // service is not silently dropped.
  const auto it = kNotices.find(code);
  if (it != kNotices.end())
    return it->second;
  std::string readable = code;
  std::replace(readable.begin(), readable.end(), '_', ' ');
  return readable;
}

std::string v2Headline(std::int64_t findings, std::int64_t checked) {
  // With findings the number of checked variants is left out; it appears only in the sentence that
  // reports none.
  if (findings >= 1)
    return std::to_string(findings) + " finding" + plural(findings) + " to discuss with a doctor";
  return "No reportable variants found in the " + formatGrouped(checked) +
         " known disease variants checked";
}

std::string v2CoverageLine(const V2Summary& summary) {
  std::string line = formatGrouped(summary.checked) + " of the " +
                     formatGrouped(summary.variantsInMaster) +
                     " disease-causing variants on our list could be read from your chip, across " +
                     std::to_string(summary.conditions.size()) +
                     " conditions on the ACMG secondary-findings list (v3.3)";
  if (summary.carriers >= 1)
    line += " · " + std::to_string(summary.carriers) + " carrier result" + plural(summary.carriers);
  return line;
}

std::string v2VariantListLine(const V2Summary& summary) {
  std::string line = "Variant list " + summary.masterVersion;
  // The file count is read from the same chip object as the cluster, so it is mentioned only when
  // a cluster was matched.
  if (summary.chipRecognised())
    line +=
        " · chip type checked across " + formatGrouped(summary.clusterFiles) + " customer files";
  return line;
}

std::vector<BarSegment> v2Segments(const V2Summary& summary) {
  // The counts are the report's own totals, not a count of section rows. The order here is the
  // order of the bar, and zero counts are passed on as they are.
  return {{v2SectionSpec(V2Section::finding), summary.findings},
          {v2SectionSpec(V2Section::unconfirmed), summary.unconfirmed},
          {v2SectionSpec(V2Section::carrier), summary.carriers},
          {v2SectionSpec(V2Section::couldNotConfirm), summary.notReported}};
}

std::optional<std::int64_t> v2Copies(const LegacyFinding& row) {
  switch (row.zygosity) {
    case Zygosity::het:
    case Zygosity::unfavorableHemi:
      return 1;
    case Zygosity::unfavorableHom:
      return 2;
    // Covers unread rows and rows without a variant alike, so an empty result does not tell the
    // two apart.
    default:
      return std::nullopt;
  }
}

std::string v2GenotypeText(const LegacyFinding& row) {
  return "Your genotype " + (row.genotype.empty() ? std::string("(not read)") : row.genotype);
}

std::string v2ClinVarLine(const LegacyFinding& row) {
  std::string line = "ClinVar: " + row.field("pathogenicity");
  // A missing star count is taken as 0, which leaves out both the stars and the review status.
  const std::int64_t stars = json::optInt(row.raw, "stars").value_or(0);
  if (stars >= 1) {
    line += " · ";
    // Two stars give "★★☆☆". The cap of 64 bounds the length of the line for an absurdly large
    // value, and from four stars upwards the second loop adds nothing.
    for (std::int64_t i = 0; i < std::min<std::int64_t>(stars, 64); ++i)
      line += "★";
    for (std::int64_t i = stars; i < 4; ++i)
      line += "☆";
    line += " (" + row.field("reviewStatus") + ")";
  }
  return line;
}

std::optional<std::string> v2HowCommonLine(const LegacyFinding& row) {
  const auto af = json::optDouble(row.raw, "gnomadAF");
  const auto group = json::optDouble(row.raw, "gnomadGrpmaxAF");
  if (!af)
    return std::nullopt;
  std::string line = "How common: " + v2PctText(*af);
  // Without the test for a positive overall frequency, any group value above zero would count as
  // more than twice it. With 0.001 overall and 0.004 in the group, 0.004 exceeds 0.002 and the
  // bracket is added; exactly twice is not enough.
  if (group && *af > 0 && *group > 2 * *af) {
    std::string up = v2PctText(*group);
    // The 9 is the length of "found on ", removed so that the bracket reads "up to 0.40% of
    // chromosomes". The "about 1 in" wording doesn't contain the phrase and stays whole.
    if (const auto at = up.find("found on "); at != std::string::npos)
      up.erase(at, 9);
    line += " (up to " + up + " in one ancestry group)";
  }
  return line;
}

bool v2LowPenetrance(const LegacyFinding& row) {
  // The lookup below needs an object, so other kinds are ruled out first.
  if (!row.raw.is_object())
    return false;
  const auto it = row.raw.find("lowPenetrance");
  // Only a real JSON true counts; the text "true" or the number 1 gives false. The type test has
  // to precede get<bool>, which throws for other kinds.
  return it != row.raw.end() && it->is_boolean() && it->get<bool>();
}

std::string v2ConditionLine(const V2Condition& c) {
  // The plural follows the known variants, not the checked ones: "0 of 1 known variant checked on
  // your chip".
  std::string line = joinTexts(c.genes, ", ") + " · " + formatGrouped(c.checked) + " of " +
                     formatGrouped(c.knownVariants) + " known variant" + plural(c.knownVariants) +
                     " checked on your chip";
  if (c.detected > 0)
    line += " · " + std::to_string(c.detected) + " finding" + plural(c.detected);
  if (c.unconfirmed > 0)
    line += " · " + std::to_string(c.unconfirmed) + " unconfirmed";
  if (c.carriers > 0)
    line += " · " + std::to_string(c.carriers) + " carrier result" + plural(c.carriers);
  return line;
}

// The first match wins, so the most serious result decides the look: a condition with one
// unconfirmed and one carrier result is shown in amber. Green means none of the three was counted,
// even if locations were not assessed.
std::pair<std::string, std::uint32_t> v2ConditionLook(const V2Condition& c) {
  if (c.detected > 0)
    return {"report_outlined", red};
  if (c.unconfirmed > 0)
    return {"help_center_outlined", amber};
  if (c.carriers > 0)
    return {"family_restroom_outlined", kBlue};
  return {"check_circle_outline", green};
}

bool v2HasResult(const V2Condition& c) {
  // Locations that were not assessed don't count as a result.
  return c.detected + c.unconfirmed + c.carriers > 0;
}

std::string v2NotReadToggle(const V2Condition& c) {
  return formatGrouped(c.notAssessed) + " more on your chip that could not be read";
}

std::vector<std::string> v2NotReadLines(const V2Condition& c) {
  // Sorts a copy, because the condition is const and keeps its document order.
  auto entries = c.notAssessedBy;
  // Largest count first, with ties left in document order. Counts of 3 for "no_call" and 7 for
  // "other_allele" put the "7: " line on top.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> lines;
  for (const auto& [code, count] : entries)
    lines.push_back(formatGrouped(count) + ": " + v2NotReadText(code));
  return lines;
}

}  // namespace ov::critical
