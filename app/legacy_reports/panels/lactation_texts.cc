/*
 * Turns lactation findings, and the statuses and groups derived from them, into the words, colours
 * and icons of the panel. The functions keep no state beyond constant lookup tables, so each
 * result depends on the arguments alone. Status lookups use the enum value as an index into such a
 * table. The bar segments reuse the copy status table, while a highlight card carries just the
 * status whose look it borrows. The two rare-variant cards are built by one set of helpers, so
 * zinc and iodine follow the same rules.
 */
#include "app/legacy_reports/panels/lactation_texts.h"

#include <array>

#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov::lactation {

namespace {

using colors::grey;

// A carrier outranks the tested count: one found variant is named even when others in the summary
// went untested. Two carriers read "Variant found: " and both rsids with a comma between them.
// With no carriers and 4 tested, it reads "No variant found in 4 tested".
std::string rareHeadline(const RareVariantSummary& summary) {
  if (!summary.carriers.empty()) {
    std::string rsids;
    for (const auto& row : summary.carriers)
      rsids += (rsids.empty() ? "" : ", ") + baseRsid(row);
    return "Variant found: " + rsids;
  }
  if (summary.tested > 0)
    return "No variant found in " + std::to_string(summary.tested) + " tested";
  return "Not in your data";
}

// The total is the sum of tested and untested, so 2 tested and 5 untested give "5 of 7". That
// sentence appears on every outcome, so a clear result is never shown without its coverage; the
// advice to see a doctor is added for carriers alone.
std::string rareText(const RareVariantSummary& summary, const std::string& lead) {
  std::string text = lead + " " + std::to_string(summary.untested) + " of " +
                     std::to_string(summary.tested + summary.untested) +
                     " are too rare for chip or imputed data; not tested is not the same as "
                     "normal.";
  if (!summary.carriers.empty())
    text += " Please discuss this result with your doctor or a lactation specialist.";
  return text;
}

// Any carrier takes the strongest look, without asking how many copies the row has. The status is
// borrowed for its colour and icon and doesn't state a copy number.
CopyStatus rareLook(const RareVariantSummary& summary) {
  if (!summary.carriers.empty())
    return CopyStatus::twoCopies;
  return summary.tested > 0 ? CopyStatus::expected : CopyStatus::notTested;
}

LactationHighlight rareHighlight(std::string title, std::string icon,
                                 const RareVariantSummary& summary, const std::string& lead) {
  return {std::move(title), std::move(icon), rareHeadline(summary), rareText(summary, lead),
          rareLook(summary)};
}

}  // namespace

// The enum's numeric value picks the entry, so the entries must stay in the enum's order. Adding
// or moving a status means changing the table and its size with it. The table is static, which
// keeps the returned reference valid for the whole run.
const StatusSpec& copyStatusSpec(CopyStatus status) {
  static const std::array<StatusSpec, 5> kSpecs{{
      {"Expected", report_colors::green, "check_circle_outline"},
      {"One variant copy", report_colors::amber, "adjust"},
      {"Two variant copies", report_colors::red, "radio_button_checked"},
      {"Not in your data", grey, "help_outline"},
      {"Couldn't be matched", grey, "link_off"},
  }};
  return kSpecs[static_cast<std::size_t>(status)];
}

// Indexed by enum value like the copy statuses. The last two entries share a look, so only the
// label tells an uncertain result from one that wasn't read.
const StatusSpec& secretorSpec(SecretorStatus status) {
  static const std::array<StatusSpec, 5> kSpecs{{
      {"Secretor", report_colors::green, "check_circle_outline"},
      {"Weak secretor", report_colors::amber, "adjust"},
      {"Non-secretor", report_colors::amber, "remove_circle_outline"},
      {"Uncertain", grey, "help_outline"},
      {"Not read", grey, "help_outline"},
  }};
  return kSpecs[static_cast<std::size_t>(status)];
}

const StatusSpec& lewisSpec(LewisStatus status) {
  static const std::array<StatusSpec, 4> kSpecs{{
      {"Lewis-positive", report_colors::green, "check_circle_outline"},
      {"Lewis-negative", report_colors::amber, "remove_circle_outline"},
      {"Uncertain", grey, "help_outline"},
      {"Not read", grey, "help_outline"},
  }};
  return kSpecs[static_cast<std::size_t>(status)];
}

// This look belongs to no status enum, so it stands alone instead of taking a table entry.
const StatusSpec& childStudySpec() {
  static const StatusSpec kSpec{"Study of the child's genotype", grey, "child_care"};
  return kSpec;
}

std::vector<BarSegment> copySegments(const LactationRows& rows) {
  std::vector<BarSegment> segments;
  // Every status gets a segment before counting starts, so statuses without rows stay in the
  // result with 0. The counting loop indexes by enum value, which requires kCopyStatuses to list
  // the statuses in that same order.
  for (CopyStatus status : kCopyStatuses)
    segments.push_back({copyStatusSpec(status), 0});
  for (const auto& row : rows)
    ++segments[static_cast<std::size_t>(copyStatusOf(row))].count;
  return segments;
}

std::string copySegmentsLabel(const std::string& title, const std::vector<BarSegment>& segments) {
  std::string parts;
  for (const auto& segment : segments)
    parts += (parts.empty() ? "" : ", ") + segment.spec.label + " " + std::to_string(segment.count);
  return title + ": " + parts;
}

std::vector<LactationHighlight> lactationHighlights(const LactationRows& rows) {
  std::vector<LactationHighlight> cards;
  const auto dha = milkDhaRiskAlleles(rows);
  // An empty result means the risk alleles couldn't be counted, which is kept apart from a count
  // of 0: the first gives the grey card, the second the green one.
  if (!dha) {
    cards.push_back({"Milk DHA", "set_meal", "Not determined",
                     "FADS2 rs1535 and rs174448 weren't both read from your data.",
                     CopyStatus::notTested});
  } else {
    // The headline and the look test the same limit and must change together. A count of 2 gives
    // "No lower-DHA pattern" in green; 3 gives "Genes point to lower milk DHA" in red.
    cards.push_back(
        {"Milk DHA", "set_meal",
         *dha < 3 ? "No lower-DHA pattern" : "Genes point to lower milk DHA",
         std::to_string(*dha) +
             " of 4 possible lower-DHA alleles at FADS2 rs1535 and rs174448 (3 or more = higher "
             "genetic risk in the study). Fish and DHA intake raised milk DHA in the same studies; "
             "talk to your clinician about intake.",
         *dha < 3 ? CopyStatus::expected : CopyStatus::twoCopies});
  }
  int carriers = 0;
  int tested = 0;
  for (const auto& row : rows) {
    if (topicOf(row) != LactationTopic::choline)
      continue;
    // The copy count is optional, and a row without one isn't counted as a carrier. Whether the
    // row was tested is decided separately below.
    const auto copies = diploidCopies(row.zygosity);
    if (copies && *copies > 0)
      ++carriers;
    if (isTested(row))
      ++tested;
  }
  // The look grows with the number of carrier rows, not with copies in one gene: 0 is green, 1 to
  // 3 amber, 4 or more red.
  cards.push_back(
      {"Choline", "egg",
       std::to_string(carriers) + " of " + std::to_string(tested) +
           " choline genes carry a variant",
       "Studies suggest people with several of these variants may need more choline than the "
       "usual recommendation while breastfeeding (eggs, meat, fish, legumes).",
       carriers == 0 ? CopyStatus::expected
                     : (carriers <= 3 ? CopyStatus::oneCopy : CopyStatus::twoCopies)});
  cards.push_back(rareHighlight("Zinc", "diamond", rareVariants(rows, LactationTopic::zinc),
                                "Even one copy of these rare SLC30A2 variants can cause low-zinc "
                                "milk (transient neonatal zinc deficiency)."));
  cards.push_back(rareHighlight("Iodine", "water_drop", rareVariants(rows, LactationTopic::iodine),
                                "Rare SLC5A5 variants can block iodine transport; two copies "
                                "cause the strongest effect."));
  return cards;
}

std::string lactationSearchSummary(const LactationRows& rows, const ReportQuery& query) {
  std::size_t matches = 0;
  for (const auto& row : rows) {
    if (query.matches(lactationSearchFields(row)))
      ++matches;
  }
  // The closing quote and the full stop are part of this string, so both sentences below end with
  // it. Only the displayed text is trimmed here; matching is left to the query.
  const std::string quoted = "\"" + std::string(text::trim(query.text())) + "\".";
  if (matches == 0)
    return "No findings match " + quoted;
  return std::to_string(matches) + (matches == 1 ? " finding matches " : " findings match ") +
         quoted;
}

// A null group is the normal way to say that no group could be determined.
std::string milkGroupHeading(const MilkGroup* group) {
  if (group == nullptr)
    return "Not determined from your data";
  return "Group " + std::to_string(group->number) + ": " + group->title;
}

// The user's own group drops its title and says "(your group)" instead; another group is named by
// its title.
std::string groupDetailsHeading(const MilkGroup& shown, bool yours) {
  const std::string head = "What the studies show: Group " + std::to_string(shown.number);
  return yours ? head + " (your group)" : head + ": " + shown.title;
}

std::string prevalenceLine(const MilkGroup& group, const std::string& tail) {
  std::string prevalence = group.prevalence;
  // The check protects the access to the first character. Only that character is changed, and the
  // tail is appended as it is, so a caller must start it with its own space.
  if (!prevalence.empty())
    prevalence[0] = text::asciiUpperCase(prevalence.substr(0, 1))[0];
  return prevalence + " in European milk studies." + tail;
}

std::string groupCellLabel(const MilkGroup& group, bool yours, bool shown) {
  return milkGroupHeading(&group) + (yours ? " (yours)" : "") + (shown ? ", shown below" : "");
}

// "N/A" is the marker for a missing genotype and is replaced by words. Alleles with an empty field
// are left out with their separator, so a full line reads "Your genotype: AG · expected A ·
// variant G · imputed".
std::string lactationGenotypeLine(const LegacyFinding& row) {
  std::string line =
      "Your genotype: " + (row.genotype == "N/A" ? std::string("not in your data") : row.genotype);
  const std::string expected = row.field("expectedAllele");
  const std::string variant = row.field("variantAllele");
  if (!expected.empty())
    line += " \u00b7 expected " + expected;
  if (!variant.empty())
    line += " \u00b7 variant " + variant;
  if (row.isImputed())
    line += " \u00b7 imputed";
  return line;
}

std::string lactationGeneText(const LegacyFinding& row) {
  const std::string gene = geneOf(row);
  return gene.empty() ? "\u2014" : gene;
}

std::string lactationRsidText(const LegacyFinding& row) {
  const std::string variant = row.field("variant");
  return variant.empty() ? baseRsid(row) : baseRsid(row) + " \u00b7 " + variant;
}

}  // namespace ov::lactation
