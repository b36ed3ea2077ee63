/*
 * Checks how the second variant of the critical panel reads its summary, picks its sections and
 * turns codes and frequencies into text. V2Summary::of() takes the extra block and yields the
 * version, chip, flags, totals and sorted conditions. It tolerates gaps, but throws for totals and
 * lists of the wrong kind. Rows come from v2Section() by section id, and the text functions map
 * the codes found in rows and conditions to sentences.
 */
#include "app/legacy_reports/panels/critical_v2_logic.h"

#include <gtest/gtest.h>

#include "platform/json/type_error.h"

namespace ov::critical {
namespace {

using json::Json;
using Strings = std::vector<std::string>;

// A null extra leaves the summary out altogether, which is how the test without extra and the
// section test use it.
LegacyReport v2Report(const Json& extra, const Json& sections = Json::array()) {
  Json doc{{"schema", LegacyReport::kSchema},
           {"panel", "critical_basic"},
           {"variant", "v2"},
           {"sections", sections}};
  if (!extra.is_null())
    doc["summary"] = {{"extra", extra}};
  return LegacyReport::fromJson(doc);
}

TEST(CriticalV2Rules, SummaryWithoutExtra) {
  const V2Summary summary = V2Summary::of(v2Report(nullptr));
  EXPECT_EQ(summary.masterVersion, "");
  EXPECT_FALSE(summary.cluster.has_value());
  EXPECT_FALSE(summary.chipRecognised());
  EXPECT_TRUE(summary.flags.empty());
  // Seven counters are added up so that one expectation covers them all; without a summary each
  // one starts at 0.
  EXPECT_EQ(summary.checked + summary.variantsInMaster + summary.findings + summary.carriers +
                summary.unconfirmed + summary.notReported + summary.clusterFiles,
            0);
  EXPECT_TRUE(summary.conditions.empty());
}

TEST(CriticalV2Rules, SummaryFields) {
  // Numbers become text where text is expected: 3.3 gives "3.3" and the flag 7 gives "7". Counts
  // lose their fraction, 12345.9 giving 12345, and a null count such as unconfirmed gives 0.
  const Json extra{
      {"masterVersion", 3.3},
      {"chip", {{"cluster", "gsa_v3"}, {"clusterFiles", 12345.9}}},
      {"qc", {{"flags", Json::array({"many_rare_calls", 7})}}},
      {"totals",
       {{"variantsInMaster", 5678},
        {"checked", 1234},
        {"findings", 2},
        {"unconfirmed", nullptr},
        {"carriers", 3},
        {"notReported", 4}}},
      {"conditions",
       Json::array({{{"condition", "beta"}},
                    {{"condition", "Alpha"},
                     {"genes", Json::array({"BRCA1"})},
                     {"knownVariants", 10},
                     {"checked", 8},
                     {"notAssessed", 4},
                     {"notAssessedBy", {{"no_call", 3}, {"other_allele", 1.5}, {"x", nullptr}}}},
                    "text",
                    5,
                    {{"condition", "alpha2"}, {"notAssessedBy", "odd"}}})}};
  const V2Summary summary = V2Summary::of(v2Report(extra));
  EXPECT_EQ(summary.masterVersion, "3.3");
  EXPECT_EQ(summary.cluster, "gsa_v3");
  EXPECT_TRUE(summary.chipRecognised());
  EXPECT_EQ(summary.clusterFiles, 12345);
  EXPECT_EQ(summary.flags, (Strings{"many_rare_calls", "7"}));
  EXPECT_EQ(summary.variantsInMaster, 5678);
  EXPECT_EQ(summary.checked, 1234);
  EXPECT_EQ(summary.unconfirmed, 0);
  EXPECT_EQ(summary.notReported, 4);
  Strings names;
  // Sorting ignores case and puts the empty names of "text" and 5 first. Alpha therefore stands at
  // index 2 and alpha2 at 3, the positions used below.
  for (const auto& c : summary.conditions)
    names.push_back(c.condition);
  // Two elements that are not objects give conditions with empty names.
  EXPECT_EQ(names, (Strings{"", "", "Alpha", "alpha2", "beta"}));
  const V2Condition& alpha = summary.conditions[2];
  EXPECT_EQ(alpha.genes, (Strings{"BRCA1"}));
  EXPECT_EQ(alpha.knownVariants, 10);
  EXPECT_EQ(alpha.notAssessed, 4);
  // Each reason stays with its count: 1.5 is cut to 1, and a null count is kept as 0 instead of
  // dropping the reason.
  const std::vector<std::pair<std::string, std::int64_t>> by{
      {"no_call", 3}, {"other_allele", 1}, {"x", 0}};
  EXPECT_EQ(alpha.notAssessedBy, by);
  EXPECT_TRUE(summary.conditions[3].notAssessedBy.empty());
}

TEST(CriticalV2Rules, ChipRecognition) {
  // A missing cluster can arrive as a real null, an empty string or the word "null", and all three
  // mean not recognised. A number such as 42 is accepted as a name.
  const std::vector<std::pair<Json, bool>> cases{
      {"null", false}, {"", false}, {nullptr, false}, {42, true}, {"gsa", true}};
  for (const auto& [cluster, recognised] : cases) {
    const V2Summary summary = V2Summary::of(v2Report({{"chip", {{"cluster", cluster}}}}));
    EXPECT_EQ(summary.chipRecognised(), recognised) << cluster.dump();
  }
  // A chip that is not an object reads as empty.
  EXPECT_FALSE(V2Summary::of(v2Report({{"chip", "gsa"}})).chipRecognised());
}

TEST(CriticalV2Rules, WrongKindsAreTypeErrors) {
  // The limits of the tolerance: an odd notAssessedBy reads as empty, but a text count inside a
  // proper one throws. Likewise an odd element in the conditions list is accepted, while an object
  // in place of the list is not.
  const std::vector<Json> bad{
      {{"totals", {{"checked", "12"}}}},
      {{"qc", {{"flags", "many"}}}},
      {{"conditions", {{"a", 1}}}},
      {{"conditions", Json::array({{{"genes", "BRCA1"}}})}},
      {{"conditions", Json::array({{{"notAssessedBy", {{"no_call", "3"}}}}})}},
  };
  for (const auto& extra : bad)
    EXPECT_THROW(V2Summary::of(v2Report(extra)), json::TypeError) << extra.dump();
}

TEST(CriticalV2Rules, SectionsAndConfidence) {
  // Two sections share the id "findings", and their rows are joined in report order: 1 + 2 gives
  // 3, with rs3 at index 1. "High" is not one of the known confidence words and gives no value.
  const Json sections = Json::array(
      {{{"id", "findings"}, {"rows", Json::array({{{"rsid", "rs1"}, {"confidence", "higher"}}})}},
       {{"id", "carriers"}, {"rows", Json::array({{{"rsid", "rs2"}, {"confidence", "High"}}})}},
       {{"id", "findings"},
        {"rows", Json::array({{{"rsid", "rs3"}, {"confidence", "moderate"}},
                              {{"rsid", "rs4"}, {"confidence", "low"}}})}}});
  const LegacyReport report = v2Report(nullptr, sections);
  const auto findings = v2Section(report, "findings");
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[1].rsid, "rs3");
  // The id must match in full: "carrier" does not find the section "carriers".
  EXPECT_TRUE(v2Section(report, "carrier").empty());
  EXPECT_EQ(v2Confidence(findings[0]), V2Confidence::higher);
  EXPECT_EQ(v2Confidence(findings[1]), V2Confidence::moderate);
  EXPECT_EQ(v2Confidence(findings[2]), V2Confidence::low);
  EXPECT_EQ(v2Confidence(v2Section(report, "carriers")[0]), std::nullopt);
}

TEST(CriticalV2Rules, CodeTexts) {
  EXPECT_EQ(v2ReasonText("dominant_one_copy"),
            "One copy. One copy is enough to raise the risk of this condition (dominant).");
  EXPECT_NE(v2ReasonText("hfe_c282y_h63d_compound").find("(a \"compound heterozygote\")"),
            std::string::npos);
  // An unknown code is still shown, with its underscores turned into spaces. Lookup respects case,
  // so "Dominant_One_Copy" misses the table and takes this route too.
  EXPECT_EQ(v2ReasonText("new_rule_x"), "new rule x");
  EXPECT_EQ(v2ReasonText("Dominant_One_Copy"), "Dominant One Copy");
  EXPECT_EQ(v2NotReadText("no_call"), "your chip returned no result there");
  EXPECT_EQ(v2NotReadText("het_on_male_x"),
            "a two-letter reading on the X chromosome of a male file (a chip error)");
  EXPECT_EQ(v2NotReadText(""), "");
  // Every code of both tables has its own text.
  for (const char* code :
       {"indel_not_validated", "unreliable_probe", "hom_not_assessable", "other_allele",
        "palindromic_hemizygous", "no_read_rule", "not_validated_on_chip"})
    EXPECT_NE(v2NotReadText(code).find(' '), std::string::npos) << code;
  // The final full stop tells a table text from the fallback, which only swaps underscores for
  // spaces and would end in the last letter of the code.
  for (const char* code :
       {"dominant_two_copies", "recessive_two_copies", "recessive_two_variants_phase_unknown",
        "x_linked_hemizygous", "x_linked_heterozygous", "x_linked_two_copies",
        "hfe_c282y_two_copies", "recessive_carrier", "x_linked_heterozygous_not_reported_by_acmg",
        "two_copies_rare_dominant", "hfe_c282y_carrier", "unreliable_probe",
        "not_validated_on_chip", "hom_not_assessable", "pcsk9_awaiting_gain_of_function_review"})
    EXPECT_EQ(v2ReasonText(code).back(), '.') << code;
}

TEST(CriticalV2Rules, FrequencyTexts) {
  // From 0.0001 upward the share prints as a percentage: 0.0123 gives 1.2% and 0.0005 gives 0.05%.
  // Below that the text uses the reciprocal: 1 ÷ 0.000003 gives about 1 in 333333. Zero and
  // negative values must be caught before that division and count as not seen.
  const std::vector<std::pair<double, std::string>> cases{
      {0, "not seen in gnomAD (over 800,000 people)"},
      {-1, "not seen in gnomAD (over 800,000 people)"},
      {0.0123, "found on 1.2% of chromosomes in gnomAD"},
      {0.0005, "found on 0.05% of chromosomes in gnomAD"},
      {0.0001, "found on 0.01% of chromosomes in gnomAD"},
      {0.00001, "about 1 in 100000 chromosomes in gnomAD"},
      {0.000003, "about 1 in 333333 chromosomes in gnomAD"},
  };
  for (const auto& [af, text] : cases)
    EXPECT_EQ(v2PctText(af), text) << af;
}

TEST(CriticalV2Rules, SearchFieldsHoldTheReasonCode) {
  // The last field is the raw code, not the sentence made from it, so a search matches
  // "hfe_c282y_two_copies" as stored. The rsid keeps its star here as well.
  const LegacyFinding row = LegacyFinding::fromJson({{"rsid", "rs1*"},
                                                     {"gene", "HFE"},
                                                     {"genotype", "AA"},
                                                     {"condition", "Hemochromatosis"},
                                                     {"pathogenicity", "Pathogenic"},
                                                     {"reason", "hfe_c282y_two_copies"}});
  EXPECT_EQ(v2SearchFields(row), (Strings{"rs1*", "HFE", "AA", "Hemochromatosis", "Pathogenic",
                                          "hfe_c282y_two_copies"}));
}

}  // namespace
}  // namespace ov::critical
