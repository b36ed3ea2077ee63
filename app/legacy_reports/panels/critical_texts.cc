/*
 * Turns the critical panel's rule results into the labels, colors, icons and sentences shown for
 * the basic and whole-genome reports. Status enums are looked up in constant tables, and the
 * segment builders count rows by asking the same rule functions that classify a single row. The
 * line builders work on one row, one condition or counts passed in by the caller, so headline
 * numbers have to be computed before they are called. Nothing is kept between calls except the
 * tables, which are built on first use.
 */
#include "app/legacy_reports/panels/critical_texts.h"

#include <algorithm>
#include <map>

#include "app/legacy_reports/panels/json_fields.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "platform/text/trim.h"

namespace ov::critical {

using report_colors::amber;
using report_colors::green;
using report_colors::grey;
using report_colors::red;

// The table is static, so the returned reference stays valid for the rest of the program. A status
// without an entry makes `at` throw std::out_of_range, so a new enum value needs a row here as
// well as a place in kSnpStatuses.
const StatusSpec& snpStatusSpec(SnpStatus status) {
  static const std::map<SnpStatus, StatusSpec> kSpecs{
      {SnpStatus::rareVariant, {"Variant detected", red, "report_outlined"}},
      {SnpStatus::hemochromatosis, {"Hemochromatosis variant", amber, "bloodtype_outlined"}},
      {SnpStatus::commonVariant, {"Common variant", kBlue, "groups_outlined"}},
      {SnpStatus::typical, {"Typical", green, "check_circle_outline"}},
      {SnpStatus::notRead, {"Not read", grey, "help_outline"}},
  };
  return kSpecs.at(status);
}

const StatusSpec& conditionStatusSpec(ConditionStatus status) {
  static const std::map<ConditionStatus, StatusSpec> kSpecs{
      {ConditionStatus::rareVariant, {"Variant to discuss with a doctor", red, "report_outlined"}},
      {ConditionStatus::hemochromatosis, {"Hemochromatosis variant", amber, "bloodtype_outlined"}},
      {ConditionStatus::commonOnly, {"Only common variants", kBlue, "groups_outlined"}},
      {ConditionStatus::noneFound, {"No variants found", green, "check_circle_outline"}},
      {ConditionStatus::notTested, {"Not tested by your data", grey, "help_outline"}},
  };
  return kSpecs.at(status);
}

const StatusSpec& clinVarSpec(ClinVarClass cls) {
  static const std::map<ClinVarClass, StatusSpec> kSpecs{
      {ClinVarClass::pathogenic, {"Pathogenic / likely pathogenic", red, "report_outlined"}},
      {ClinVarClass::uncertain, {"Uncertain or conflicting", amber, "help_center_outlined"}},
      {ClinVarClass::benign, {"Benign / risk factor", kBlue, "groups_outlined"}},
      {ClinVarClass::other, {"Other classification", grey, "label_outline"}},
  };
  return kSpecs.at(cls);
}

// Gives one segment per status, also where the count is zero, so the result has the same length
// and order for any input. A row has exactly one status, so the counts add up to the number of
// rows.
std::vector<BarSegment> snpSegments(const std::vector<LegacyFinding>& rows) {
  std::vector<BarSegment> segments;
  for (const SnpStatus status : kSnpStatuses) {
    segments.push_back({snpStatusSpec(status),
                        std::count_if(rows.begin(), rows.end(), [status](const LegacyFinding& r) {
                          return snpStatus(r) == status;
                        })});
  }
  return segments;
}

std::vector<BarSegment> clinVarSegments(const std::vector<LegacyFinding>& rows) {
  std::vector<BarSegment> segments;
  for (const ClinVarClass cls : kClinVarClasses) {
    segments.push_back(
        {clinVarSpec(cls), std::count_if(rows.begin(), rows.end(), [cls](const LegacyFinding& r) {
           // The class is worked out from the row's "pathogenicity" text on each use here, in
           // byClinVarClass and in pathogenicRows. All three go through clinVarClass, which keeps
           // bar, order and headline count in step for the same rows.
           return clinVarClass(r.field("pathogenicity")) == cls;
         })});
  }
  return segments;
}

std::string basicHeadline(std::int64_t rareConditions, std::int64_t rows) {
  if (rareConditions == 0)
    return "No rare variants found in the " + std::to_string(rows) + " locations checked";
  if (rareConditions == 1)
    return "A rare variant to discuss with a doctor";
  return std::to_string(rareConditions) + " rare variants to discuss with a doctor";
}

std::string basicCoverageLine(std::int64_t rows, std::int64_t genes, std::int64_t conditions) {
  return std::to_string(rows) + " locations in " + std::to_string(genes) + " genes linked to " +
         std::to_string(conditions) + " serious, often actionable conditions";
}

std::string conditionReadLine(const CriticalCondition& condition) {
  // The total takes in unread rows, while read() counts only rows with a copy count. The plural
  // follows the total: one read row out of one gives "1 of 1 location read".
  const auto total = static_cast<std::int64_t>(condition.rows().size());
  return joinTexts(condition.genes(), ", ") + " · " + std::to_string(condition.read()) + " of " +
         std::to_string(total) + " location" + plural(total) + " read";
}

std::string basicGenotypeLine(const LegacyFinding& row) {
  const auto copies = variantCopies(row);
  // Has to come before the switch, which dereferences `copies`. An unread row also leaves out its
  // genotype text altogether.
  if (!copies)
    return "Not read by your data";
  const bool hemi = isHemizygous(row);
  std::string line = "Your genotype " + row.genotype;
  if (hemi)
    line += " (one copy: X chromosome in males)";
  line += " · ";
  switch (*copies) {
    case 0:
      return line + "no variant copies";
    case 1:
      // A hemizygous line already says "one copy" in its bracket, so here it ends in "the variant"
      // instead of naming the copy count twice.
      return line + (hemi ? "the variant" : "one variant copy");
    // Takes every count other than 0 and 1, so two copies is the wording for the rest.
    default:
      return line + "two variant copies";
  }
}

std::vector<std::string> sourceAddresses(const LegacyFinding& row) {
  std::vector<std::string> addresses;
  for (const std::string& reference : textsIn(row.raw, "paperReferences")) {
    // rfind with position 0 can match only at the very start, which makes it a prefix test;
    // "https" passes too. citationLinkUrl must also accept the text, but the reference is stored
    // as written and not in the form that call returns.
    if (reference.rfind("http", 0) == 0 && citationLinkUrl(reference))
      addresses.push_back(reference);
  }
  return addresses;
}

std::optional<std::string> conditionHfeReading(const CriticalCondition& condition) {
  const auto& rows = condition.rows();
  // hfeReading can still come back empty after this test, so a condition with an HFE row does not
  // necessarily get a reading.
  if (std::none_of(rows.begin(), rows.end(), isHfeRow))
    return std::nullopt;
  return hfeReading(rows);
}

std::vector<LegacyFinding> byClinVarClass(std::vector<LegacyFinding> rows) {
  // Compares enum values, so the order shown is the declaration order of ClinVarClass; moving an
  // enumerator there reorders the list. The sort is stable, so rows of the same class keep the
  // order they came in.
  std::stable_sort(rows.begin(), rows.end(), [](const LegacyFinding& a, const LegacyFinding& b) {
    return clinVarClass(a.field("pathogenicity")) < clinVarClass(b.field("pathogenicity"));
  });
  return rows;
}

std::int64_t pathogenicRows(const std::vector<LegacyFinding>& rows) {
  return std::count_if(rows.begin(), rows.end(), [](const LegacyFinding& r) {
    return clinVarClass(r.field("pathogenicity")) == ClinVarClass::pathogenic;
  });
}

std::string wgsHeadline(std::int64_t pathogenic) {
  if (pathogenic > 0)
    return std::to_string(pathogenic) + " variant" + plural(pathogenic) +
           " classed as pathogenic or likely pathogenic";
  return "No variants classed as pathogenic were found";
}

std::string wgsCoverageLine(std::int64_t locations, std::int64_t conditions, std::int64_t rows) {
  return std::to_string(locations) + " known disease locations checked in " +
         std::to_string(conditions) + " conditions (ACMG list) · " + std::to_string(rows) +
         " variant" + plural(rows) + " found";
}

std::string wgsFootnote(std::int64_t notAssessed) {
  std::string note =
      "ClinVar is the public database of how labs classify each variant. Most variants found in a "
      "genome are benign or of uncertain meaning. ";
  // The sentence appears only when something was not assessed. The text before it and the sentence
  // itself both end in a space, so the closing sentence joins correctly either way.
  if (notAssessed >= 1)
    note += std::to_string(notAssessed) +
            " locations had a genotype this report couldn't compare (long repeats or insertions) "
            "and are listed as not assessed. ";
  return note + "Not finding a variant does not rule a condition out.";
}

std::string wgsRsidText(const LegacyFinding& row) {
  return row.rsid == "N/A" ? "location " + row.field("location") : row.rsid;
}

std::string wgsGenotypeLine(const LegacyFinding& row) {
  std::string copies;
  // Tested before the copy count, so a hemizygous row gets the X chromosome wording whatever its
  // count is.
  if (isHemizygous(row))
    copies = "one copy (X chromosome)";
  else if (variantCopies(row) == 2)
    copies = "two variant copies";
  else
    copies = "one variant copy";
  return "Your genotype " + row.genotype + " · " + copies;
}

std::optional<std::string> inheritanceLine(const LegacyFinding& row) {
  const std::string inheritance = row.field("inheritance");
  // "N/A" is treated like a missing value, which drops the whole line instead of showing
  // "Inheritance: N/A".
  if (inheritance.empty() || inheritance == "N/A")
    return std::nullopt;
  return "Inheritance: " + inheritance;
}

bool showsCarrierSentence(const LegacyFinding& row) {
  // Only a heterozygous row qualifies. Two copies, or a single copy with no second one beside it,
  // would contradict the carrier wording of kCarrierSentence.
  return isRecessive(row) && row.zygosity == Zygosity::het;
}

std::optional<std::string> geneReviewsAddress(const LegacyFinding& row) {
  const std::string link = row.field("ncbiBookLink");
  return link.empty() ? std::nullopt : citationLinkUrl(link);
}

std::vector<std::string> pubmedIds(const LegacyFinding& row) {
  const auto all = textsIn(row.raw, "pmids");
  std::vector<std::string> ids;
  // The limit of five applies to list positions, not to accepted ids. With seven entries of which
  // the second is malformed, four ids come back and the sixth entry is not used to fill the gap.
  for (std::size_t i = 0; i < all.size() && i < 5; ++i) {
    const std::string& id = all[i];
    // all_of is true for an empty string, so emptiness needs its own test. Comparing against '0'
    // and '9' keeps the check independent of the locale.
    if (!id.empty() &&
        std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
      ids.push_back(id);
  }
  return ids;
}

std::string wgsConditionLine(const WgsCondition& condition) {
  std::string line = joinTexts(condition.genes, ", ") + " · " +
                     std::to_string(condition.locations) + " location" +
                     plural(condition.locations) + " checked · ";
  line += condition.detected != 0
              ? std::to_string(condition.detected) + " variant" + plural(condition.detected)
              : std::string("no variants");
  // Added only from one upwards, so a fully assessed condition ends with its variant count.
  if (condition.notAssessed >= 1)
    line += " · " + std::to_string(condition.notAssessed) + " not assessed";
  return line;
}

}  // namespace ov::critical
