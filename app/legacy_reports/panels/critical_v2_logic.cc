/*
 * Reads the report-level `extra` JSON of the newer basic critical report into a V2Summary with
 * sorted conditions, and words the fixed codes and allele frequencies that come with it.
 * V2Summary::of takes the chip, qc and totals objects apart, has V2Condition::fromJson parse each
 * list entry, and sorts the conditions last. The two code tables share one lookup, which falls
 * back to the code itself, so an unknown code still gives a text. Apart from those constant tables
 * no state is kept.
 */
#include "app/legacy_reports/panels/critical_v2_logic.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/legacy_reports/panels/critical_logic.h"
#include "app/legacy_reports/panels/json_fields.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "platform/text/number_format.h"
#include "platform/text/utf16.h"

namespace ov::critical {

namespace {

using json::Json;

// Takes the code by value and edits that copy. A code such as "new_reason" becomes "new reason".
std::string readable(std::string code) {
  std::replace(code.begin(), code.end(), '_', ' ');
  return code;
}

// The match is exact and case-sensitive. A code that is not in the table is shown with spaces for
// underscores, so adding a code elsewhere does not break the report, it only reads less well until
// a text is added.
std::string textOf(const std::map<std::string, std::string>& table, const std::string& code) {
  const auto it = table.find(code);
  return it == table.end() ? readable(code) : it->second;
}

}  // namespace

V2Condition V2Condition::fromJson(const Json& object) {
  V2Condition condition;
  condition.condition = textIn(object, "condition");
  condition.genes = textsIn(object, "genes");
  condition.knownVariants = countIn(object, "knownVariants");
  condition.checked = countIn(object, "checked");
  condition.notAssessed = countIn(object, "notAssessed");
  condition.detected = countIn(object, "detected");
  condition.carriers = countIn(object, "carriers");
  condition.unconfirmed = countIn(object, "unconfirmed");
  const Json& by = objectOrEmpty(object, "notAssessedBy");
  // The count is fetched again by its key instead of being taken from the loop value, so it goes
  // through the same countIn conversion as the other counts. Pairs are appended in iteration
  // order, which v2NotReadLines relies on for ties.
  for (const auto& [code, count] : by.items())
    condition.notAssessedBy.emplace_back(code, countIn(by, code.c_str()));
  return condition;
}

V2Summary V2Summary::of(const LegacyReport& report) {
  const Json& extra = report.extra();
  V2Summary summary;
  summary.masterVersion = textIn(extra, "masterVersion");
  const Json& chip = objectOrEmpty(extra, "chip");
  // The key test has to come first, since the indexing expects the key to be there. A missing or
  // null cluster leaves the optional empty, which chipRecognised reports as not recognised.
  if (chip.contains("cluster") && !chip["cluster"].is_null())
    summary.cluster = json::textOf(chip["cluster"]);
  summary.clusterFiles = countIn(chip, "clusterFiles");
  summary.flags = textsIn(objectOrEmpty(extra, "qc"), "flags");
  const Json& totals = objectOrEmpty(extra, "totals");
  summary.variantsInMaster = countIn(totals, "variantsInMaster");
  summary.checked = countIn(totals, "checked");
  summary.findings = countIn(totals, "findings");
  summary.unconfirmed = countIn(totals, "unconfirmed");
  summary.carriers = countIn(totals, "carriers");
  summary.notReported = countIn(totals, "notReported");
  // An element that is not an object is parsed as an empty one instead of being skipped, so the
  // number of conditions equals the length of the list in the document. v2CoverageLine prints that
  // number.
  for (const Json& element : listIn(extra, "conditions")) {
    summary.conditions.push_back(
        V2Condition::fromJson(element.is_object() ? element : Json::object()));
  }
  // Lower-cased names are computed once up front, so the comparisons in the sort don't have to
  // convert them again.
  std::vector<std::string> keys;
  for (const auto& condition : summary.conditions)
    keys.push_back(lowered(condition.condition));
  // Names and conditions sit in two parallel vectors, so a list of positions is sorted instead of
  // either of them. For the keys "b", "a", "c" the positions 0, 1, 2 become 1, 0, 2.
  std::vector<std::size_t> index(keys.size());
  for (std::size_t i = 0; i < index.size(); ++i)
    index[i] = i;
  // Being stable, the sort leaves conditions whose names differ only in case in document order.
  // `keys` must stay untouched here because the comparison looks names up by their original
  // position.
  std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
    return text::compareUtf16(keys[a], keys[b]) < 0;
  });
  std::vector<V2Condition> sorted;
  // Each position occurs exactly once, so no condition is moved from twice. The old vector holds
  // moved-from entries until it is replaced below.
  for (std::size_t i : index)
    sorted.push_back(std::move(summary.conditions[i]));
  summary.conditions = std::move(sorted);
  return summary;
}

bool V2Summary::chipRecognised() const {
  // The literal text "null" counts as no match, just like a missing or an empty cluster.
  return cluster && !cluster->empty() && *cluster != "null";
}

std::vector<LegacyFinding> v2Section(const LegacyReport& report, const std::string& id) {
  return sectionRows(report, id);
}

// Matches the exact lower-case words. Any other text, an empty one included, gives none, so
// callers have to cope with a row that has no confidence.
std::optional<V2Confidence> v2Confidence(const LegacyFinding& row) {
  const std::string confidence = row.field("confidence");
  if (confidence == "higher")
    return V2Confidence::higher;
  if (confidence == "moderate")
    return V2Confidence::moderate;
  if (confidence == "low")
    return V2Confidence::low;
  return std::nullopt;
}

// The texts are fragments without a capital or a full stop, because v2NotReadLines puts them after
// a count, as in "12: your chip returned no result there". Keep new entries in that form.
std::string v2NotReadText(const std::string& code) {
  static const std::map<std::string, std::string> kTexts{
      {"no_call", "your chip returned no result there"},
      {"indel_not_validated",
       "an insertion or deletion whose reading we have not yet confirmed for your chip type"},
      {"unreliable_probe", "your chip type misreads that location"},
      {"hom_not_assessable", "a two-copy reading your chip type cannot be trusted on"},
      {"other_allele", "your chip tests a different change at that location"},
      {"palindromic_hemizygous",
       "an X-chromosome location where the DNA strand cannot be told apart"},
      {"het_on_male_x", "a two-letter reading on the X chromosome of a male file (a chip error)"},
      {"no_read_rule", "no reading rule for your chip type yet"},
      {"not_validated_on_chip",
       "a location we could not check on your chip type, with a variant-looking reading"},
  };
  return textOf(kTexts, code);
}

// These are full sentences that stand on their own. "unreliable_probe", "not_validated_on_chip"
// and "hom_not_assessable" are also in the table of v2NotReadText with shorter wording, so a
// change of meaning has to be made in both.
std::string v2ReasonText(const std::string& code) {
  static const std::map<std::string, std::string> kTexts{
      {"dominant_one_copy",
       "One copy. One copy is enough to raise the risk of this condition (dominant)."},
      {"dominant_two_copies",
       "Two copies of a variant where one copy is already enough to raise the risk."},
      {"recessive_two_copies",
       "Two copies. This condition is recessive: it usually needs two copies, and you have two."},
      {"recessive_two_variants_phase_unknown",
       "Two different variants in this gene. If they sit on different copies of the gene, this "
       "recessive condition is possible; a clinical test (sometimes of a parent) can tell."},
      {"x_linked_hemizygous",
       "Your one X chromosome carries the variant. This condition is X-linked."},
      {"x_linked_heterozygous",
       "One copy on one of your two X chromosomes. Women with one copy can have symptoms of this "
       "X-linked condition."},
      {"x_linked_two_copies", "Two copies of an X-linked variant."},
      {"hfe_c282y_two_copies",
       "Two copies of C282Y: the genotype most linked to hereditary hemochromatosis (iron "
       "overload). Many people with it never develop symptoms, but simple iron tests (ferritin, "
       "transferrin saturation) catch it early."},
      {"recessive_carrier",
       "One copy of a variant for a recessive condition: you are a carrier. Carriers usually have "
       "no symptoms; it matters for children if a partner carries a variant in the same gene."},
      {"x_linked_heterozygous_not_reported_by_acmg",
       "One copy on one of your two X chromosomes. Medical guidelines (ACMG) do not report a "
       "single copy in women for this condition, but some women with one copy develop milder "
       "symptoms later in life, so it is worth mentioning to a doctor."},
      {"hfe_c282y_h63d_compound",
       "One copy of C282Y and one copy of H63D, the two common HFE variants (a \"compound "
       "heterozygote\"). They are almost always on different copies of the gene. This "
       "combination slightly raises the chance of iron overload; most people with it never "
       "develop it, but a simple iron test (ferritin, transferrin saturation) is a sensible "
       "check, especially for men and after menopause. H63D is not on the medical guideline "
       "(ACMG) list and is shown only together with C282Y."},
      {"two_copies_rare_dominant",
       "Two copies of a very rare variant in a gene where one copy is already enough to raise the "
       "risk. Two copies would usually cause a serious condition that is noticed in early "
       "childhood, so if the person tested is healthy this is almost certainly a chip reading "
       "error. If this is a child's test, or there are health concerns, discuss it with a doctor "
       "and confirm it with a clinical test."},
      {"hfe_c282y_carrier",
       "One copy of an HFE hemochromatosis variant: a carrier. Carriers rarely develop iron "
       "overload."},
      {"unreliable_probe",
       "Your chip type misreads this location: across thousands of customers with the same chip "
       "it shows this variant far more often than it exists. We cannot tell whether your result "
       "is real."},
      {"not_validated_on_chip",
       "Your chip type is not one we could check this location on (most files like yours give no "
       "reading there), so a variant-looking result here cannot be trusted. Chip readings of very "
       "rare variants at unchecked locations are usually wrong."},
      {"hom_not_assessable",
       "Some files from your chip type report this location on the opposite DNA strand, so a "
       "two-copy result here cannot be trusted."},
      {"pcsk9_awaiting_gain_of_function_review",
       "PCSK9 variants raise cholesterol only when they increase the gene's activity. This "
       "variant is waiting for that review, so it is not reported yet."},
  };
  return textOf(kTexts, code);
}

std::string v2PctText(double frequency) {
  // Written as a negated comparison so that NaN lands here along with zero and negative values. It
  // also keeps zero away from the division at the end.
  if (!(frequency > 0))
    return "not seen in gnomAD (over 800,000 people)";
  // 0.034 gives 3.4 and reads "3.4%"; 0.0005 gives 0.05 and reads "0.05%". 0.00002 gives 0.002,
  // which two decimals would round to "0.00%", so it is worded as "about 1 in 50000" instead.
  const double p = 100 * frequency;
  if (p >= 1)
    return "found on " + text::formatFixed(p, 1) + "% of chromosomes in gnomAD";
  // v2HowCommonLine cuts the opening "found on " out of this text and the one above, so rewording
  // either means changing the search there too.
  if (p >= 0.01)
    return "found on " + text::formatFixed(p, 2) + "% of chromosomes in gnomAD";
  return "about 1 in " + text::formatFixed(1 / frequency, 0) + " chromosomes in gnomAD";
}

std::vector<std::string> v2SearchFields(const LegacyFinding& row) {
  // The reason is searched as the row's own field, which holds the code, and not as the sentence
  // v2ReasonText makes of it.
  return rowSearchFields(row, {"condition", "pathogenicity", "reason"});
}

}  // namespace ov::critical
