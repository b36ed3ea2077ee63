/*
 * Checks the rules behind the critical panels without opening a window: what a genotype row means,
 * how rows gather into conditions, and how texts and whole-genome totals are derived. Rows start
 * as JSON and go through the fromJson readers, so parsing takes part in the results. Zygosity
 * gives the copies, zygosity and rsid give a row's status, and the row statuses together give the
 * condition's status. The whole-genome functions also read the summary's extra block, where null
 * or absent values pass but values of the wrong kind throw.
 */
#include "app/legacy_reports/panels/critical_logic.h"

#include <gtest/gtest.h>

#include "platform/json/type_error.h"

namespace ov::critical {
namespace {

using json::Json;
using Strings = std::vector<std::string>;

// Rows made with the default condition "C" all fall into one condition, which is what the status
// and gene tests rely on when they look at index 0.
Json row(const std::string& rsid, const std::string& zygosity, const std::string& condition = "C",
         const std::string& gene = "G") {
  return {{"rsid", rsid},
          {"gene", gene},
          {"genotype", "AG"},
          {"zygosity", zygosity},
          {"condition", condition}};
}

LegacyFinding finding(const std::string& rsid, const std::string& zygosity) {
  return LegacyFinding::fromJson(row(rsid, zygosity));
}

LegacyReport report(const Json& rows, const Json& extra = Json::object()) {
  return LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema},
       {"panel", "critical_basic"},
       {"summary", {{"extra", extra}}},
       {"sections", Json::array({{{"id", "critical"}, {"rows", rows}}})}});
}

Strings namesOf(const std::vector<CriticalCondition>& conditions) {
  Strings names;
  for (const auto& c : conditions)
    names.push_back(c.condition());
  return names;
}

TEST(CriticalRules, FrequencyTableHas46RowsInRsidOrder) {
  // Keys sort as text, not by number, so rs1042522 comes first although smaller numbers such as
  // rs140598 are in use.
  EXPECT_EQ(kCriticalFreqs.size(), 46u);
  EXPECT_EQ(kCriticalFreqs.begin()->first, "rs1042522");
  EXPECT_TRUE(kCriticalFreqs.at("rs1800321").xLinked);
  EXPECT_FALSE(kCriticalFreqs.at("rs3831308").frequency.has_value());
  EXPECT_EQ(kCriticalFreqs.at("rs3831308").source, "customers");
}

TEST(CriticalRules, CopiesAndSnpStatus) {
  struct Case {
    std::string rsid;
    std::string zygosity;
    std::optional<int> copies;
    SnpStatus status;
  };
  // Copies depend on zygosity alone: a hemizygous row has one copy at most, and an unknown word
  // such as "odd" counts as not read, not as 0. Status then depends on the rsid, which is matched
  // without its imputed star and without surrounding spaces. An rsid the rules don't know, such as
  // rs999, counts as rare once a copy is present.
  const std::vector<Case> cases{
      {"rs140598", "favorable_hemi", 0, SnpStatus::typical},
      {"rs140598", "unfavorable_hemi", 1, SnpStatus::rareVariant},
      {"rs1805124", "unfavorable_hemi", 1, SnpStatus::commonVariant},
      {"rs140598", "favorable_hom", 0, SnpStatus::typical},
      {"rs140598", "unfavorable_hom", 2, SnpStatus::rareVariant},
      {"rs1800562", "het", 1, SnpStatus::hemochromatosis},
      {"rs1800562*", "het", 1, SnpStatus::hemochromatosis},
      {" rs1799945 ", "unfavorable_hom", 2, SnpStatus::hemochromatosis},
      {"rs1805124", "het", 1, SnpStatus::commonVariant},
      {"rs111710113", "het", 1, SnpStatus::rareVariant},
      {"rs999", "het", 1, SnpStatus::rareVariant},
      {"rs1805124", "no_call", std::nullopt, SnpStatus::notRead},
      {"rs1805124", "odd", std::nullopt, SnpStatus::notRead},
  };
  for (const auto& c : cases) {
    const LegacyFinding f = finding(c.rsid, c.zygosity);
    EXPECT_EQ(variantCopies(f), c.copies) << c.rsid << " " << c.zygosity;
    EXPECT_EQ(snpStatus(f), c.status) << c.rsid << " " << c.zygosity;
  }
  // An imputed rsid finds its table row.
  EXPECT_FALSE(isCommon(finding("rs999", "het")));
  ASSERT_NE(freqOf(finding("rs1800562*", "het")), nullptr);
  EXPECT_EQ(freqOf(finding("rs1800562*", "het"))->variantAllele, "A");
}

TEST(CriticalRules, ConditionStatusReadAndGenes) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> rows;  // rsid, zygosity
    ConditionStatus status;
    std::int64_t read;
  };
  // The most serious row decides: rare variant beats hemochromatosis, which beats common, which
  // beats typical. One readable typical row is enough for noneFound; only a condition with no
  // readable row is notTested. The last number counts readable rows, so a typical row beside a
  // no_call gives 1.
  const std::vector<Case> cases{
      {{{"rs140598", "favorable_hom"}, {"rs140598", "no_call"}}, ConditionStatus::noneFound, 1},
      {{{"rs140598", "no_call"}, {"rs1805124", "odd"}}, ConditionStatus::notTested, 0},
      {{{"rs1800562", "het"}, {"rs1805124", "het"}}, ConditionStatus::hemochromatosis, 2},
      {{{"rs1805124", "het"}, {"rs140598", "favorable_hom"}}, ConditionStatus::commonOnly, 2},
      {{{"rs1800562", "het"}, {"rs140598", "het"}}, ConditionStatus::rareVariant, 2},
  };
  for (const auto& c : cases) {
    Json rows = Json::array();
    for (const auto& [rsid, zygosity] : c.rows)
      rows.push_back(row(rsid, zygosity));
    const auto conditions = conditionsOf(report(rows));
    // A fatal assertion, because the next lines index the first element and would read past an
    // empty list.
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].status(), c.status) << c.rows[0].first << " " << c.rows[1].second;
    EXPECT_EQ(conditions[0].read(), c.read);
  }
  // Gene names are trimmed, blanks are dropped and case is kept: four rows give " BRCA1 " and
  // "BRCA1" as one gene and "brca1" as a second.
  const auto genes = conditionsOf(
      report(Json::array({row("rs1", "het", "C", " BRCA1 "), row("rs2", "het", "C", "BRCA1"),
                          row("rs3", "het", "C", ""), row("rs4", "het", "C", "brca1")})));
  EXPECT_EQ(genes[0].genes(), (Strings{"BRCA1", "brca1"}));
  EXPECT_EQ(distinctGenes(genes[0].rows()), 2);
}

TEST(CriticalRules, ConditionsSortByStatusThenLowerCasedName) {
  // Status comes first: omega has a rare variant, gamma a common one, three conditions have none,
  // and Zeta was not read, so it ends the list. Within a status the lower-cased name decides,
  // putting Alpha before beta. Émile follows both because É sorts after the plain ASCII letters.
  const auto conditions = conditionsOf(report(Json::array({
      row("rs140598", "favorable_hom", "beta"),
      row("rs140598", "no_call", "Zeta"),
      row("rs140598", "favorable_hom", "Alpha"),
      row("rs140598", "het", "omega"),
      row("rs140598", "favorable_hom", "Émile"),
      row("rs1805124", "het", "gamma"),
  })));
  EXPECT_EQ(namesOf(conditions), (Strings{"omega", "gamma", "Alpha", "beta", "Émile", "Zeta"}));
  // A row without a condition joins the group named "", rows kept in report order.
  Json noName = Json{{"rsid", "rs1"}, {"zygosity", "het"}};
  const auto grouped = conditionsOf(report(Json::array({noName, row("rs2", "het", "")})));
  ASSERT_EQ(grouped.size(), 1u);
  EXPECT_EQ(grouped[0].rows()[1].rsid, "rs2");
}

TEST(CriticalRules, FrequencyLineAndPercentages) {
  // For an X-linked marker the share is of X chromosomes. The other markers give the share of
  // people who carry at least one copy.
  EXPECT_EQ(frequencyLine(finding("rs1800321", "het")),
            "Variant allele G: found on about 22% of X chromosomes (gnomAD)");
  EXPECT_EQ(frequencyLine(finding("rs140598", "het")),
            "Variant allele C: about 2.4% of people carry at least one copy (gnomAD)");
  EXPECT_EQ(frequencyLine(finding("rs1042522", "het")),
            "Variant allele C: about 91% of people carry at least one copy (gnomAD)");
  EXPECT_EQ(frequencyLine(finding("rs35180584", "het")),
            "Variant allele T: about less than 0.1% of people carry at least one copy (gnomAD)");
  // Without a frequency to quote there is no line at all, so a caller must handle the empty
  // result.
  EXPECT_EQ(frequencyLine(finding("rs111710113", "het")), std::nullopt);
  EXPECT_EQ(frequencyLine(finding("rs999", "het")), std::nullopt);

  // The number of decimals is chosen from the share before rounding: 0.1 prints whole as 10%,
  // while 0.0999 is still below that limit and prints as 10.0%. Small shares get two decimals,
  // down to 0.001 as 0.10%; 0.0005 and 0 become "less than 0.1%". Halves round up, so 12.5 gives
  // 13%.
  const std::vector<std::pair<double, std::string>> pct{
      {0.1, "10%"},   {0.0999, "10.0%"},       {0.002, "0.20%"}, {0.0005, "less than 0.1%"},
      {0.125, "13%"}, {0.0, "less than 0.1%"}, {1.0, "100%"},    {0.001, "0.10%"}};
  for (const auto& [share, text] : pct)
    EXPECT_EQ(pctText(share), text) << share;
}

TEST(CriticalRules, HfeReading) {
  // Written out in full because the comparison looks only at the beginning, and other readings
  // also start with "One copy".
  const std::string carrier =
      "One copy of C282Y: a carrier. Carriers rarely develop iron overload.";
  struct Case {
    std::vector<std::pair<std::string, std::string>> rows;
    std::optional<std::string> start;  // the reading's beginning; none for no reading
  };
  // A marker missing from the rows differs from one listed without a call: C282Y het alone gives
  // the carrier sentence, but beside an unread H63D it gives a text that says so. Two copies of
  // C282Y settle the reading even when H63D is unread.
  const std::vector<Case> cases{
      {{}, std::nullopt},
      {{{"rs140598", "het"}}, std::nullopt},
      {{{"rs1800562", "no_call"}}, std::nullopt},
      {{{"rs1800562*", "het"}}, carrier},
      {{{"rs1800562", "unfavorable_hom"}, {"rs1799945", "no_call"}}, "Two copies of C282Y"},
      {{{"rs1800562", "het"}, {"rs1799945", "unfavorable_hom"}}, "One copy each of C282Y and H63D"},
      {{{"rs1800562", "favorable_hom"}, {"rs1799945", "unfavorable_hom"}}, "Two copies of H63D"},
      {{{"rs1799945", "het"}}, "One copy of H63D, a common variant"},
      {{{"rs1800562", "favorable_hom"}, {"rs1799945", "favorable_hom"}}, std::nullopt},
      // The first row of a marker counts.
      {{{"rs1800562", "het"}, {"rs1800562", "unfavorable_hom"}}, carrier},
      // A listed but unread marker is not read as 0 copies.
      {{{"rs1800562", "het"}, {"rs1799945", "no_call"}}, "H63D could not be read from your data"},
      {{{"rs1800562", "no_call"}, {"rs1799945", "het"}}, "C282Y could not be read from your data"},
  };
  for (const auto& c : cases) {
    std::vector<LegacyFinding> rows;
    for (const auto& [rsid, zygosity] : c.rows)
      rows.push_back(finding(rsid, zygosity));
    const auto reading = hfeReading(rows);
    // Cases without a reading stop here, since the lines below dereference the expected beginning.
    if (!c.start) {
      EXPECT_EQ(reading, std::nullopt) << c.rows.size();
      continue;
    }
    ASSERT_TRUE(reading.has_value()) << *c.start;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the reading begins with this text.
    EXPECT_EQ(reading->rfind(*c.start, 0), 0u) << *reading;
  }
}

TEST(CriticalRules, ClinVarClassAndRecessive) {
  // Order of the checks matters, as the words overlap. "Conflicting interpretations of
  // pathogenicity" contains "pathogenic" yet must be uncertain, and "Uncertain significance;
  // benign" must not become benign. Between the two plain classes pathogenic wins, as
  // "Pathogenic/Benign" shows. Case is ignored.
  const std::vector<std::pair<std::string, ClinVarClass>> cases{
      {"PATHOGENIC", ClinVarClass::pathogenic},
      {"Likely pathogenic", ClinVarClass::pathogenic},
      {"Pathogenic/Benign", ClinVarClass::pathogenic},
      {"Conflicting interpretations of pathogenicity", ClinVarClass::uncertain},
      {"Uncertain significance; benign", ClinVarClass::uncertain},
      {"Likely benign", ClinVarClass::benign},
      {"risk factor", ClinVarClass::other},
      {"", ClinVarClass::other},
  };
  for (const auto& [text, cls] : cases)
    EXPECT_EQ(clinVarClass(text), cls) << text;
  Json r = row("rs1", "het");
  r["inheritance"] = "Autosomal RECESSIVE";
  EXPECT_TRUE(isRecessive(LegacyFinding::fromJson(r)));
  EXPECT_FALSE(isRecessive(finding("rs1", "het")));
}

TEST(CriticalRules, WholeGenomeSummary) {
  // Fractions are cut toward zero, not rounded: 12.7 gives 12, 40.9 gives 40 and -3.9 gives -3.
  // The empty object at the end still yields a condition, with an empty name.
  const Json extra{{"totals", {{"locations", 12.7}, {"notAssessed", nullptr}, {"neg", -3.9}}},
                   {"conditions", Json::array({{{"condition", "Lynch"},
                                                {"genes", Json::array({"MLH1", 2})},
                                                {"locations", 40.9},
                                                {"detected", 1}},
                                               Json::object()})}};
  const LegacyReport r = report(Json::array({row("rs1", "het"), row("rs2", "het")}), extra);
  EXPECT_EQ(wgsTotal(r, "locations"), 12);
  EXPECT_EQ(wgsTotal(r, "notAssessed"), 0);
  EXPECT_EQ(wgsTotal(r, "absent"), 0);
  EXPECT_EQ(wgsTotal(r, "neg"), -3);
  EXPECT_EQ(wgsTotal(report(Json::array()), "locations"), 0);
  const auto conditions = wgsConditionsOf(r);
  ASSERT_EQ(conditions.size(), 2u);
  EXPECT_EQ(conditions[0].condition, "Lynch");
  EXPECT_EQ(conditions[0].genes, (Strings{"MLH1", "2"}));
  EXPECT_EQ(conditions[0].locations, 40);
  EXPECT_EQ(conditions[0].detected, 1);
  EXPECT_EQ(conditions[1].condition, "");
  EXPECT_EQ(wgsDetected(r).size(), 2u);
  EXPECT_TRUE(wgsConditionsOf(report(Json::array(), {{"conditions", nullptr}})).empty());
}

TEST(CriticalRules, WholeGenomeSummaryOfTheWrongKindIsATypeError) {
  // Null and absent values are accepted elsewhere, but a list, object or number of another kind
  // must throw. Even the digit string "2" is not converted to a count.
  const std::vector<Json> bad{
      {{"conditions", "none"}},
      {{"conditions", Json::array({"x"})}},
      {{"conditions", Json::array({{{"genes", "MLH1"}}})}},
      {{"conditions", Json::array({{{"detected", "2"}}})}},
  };
  for (const auto& extra : bad)
    EXPECT_THROW(wgsConditionsOf(report(Json::array(), extra)), json::TypeError) << extra.dump();
  EXPECT_THROW(wgsTotal(report(Json::array(), {{"totals", Json::array()}}), "locations"),
               json::TypeError);
  EXPECT_THROW(wgsTotal(report(Json::array(), {{"totals", {{"locations", "3"}}}}), "locations"),
               json::TypeError);
}

TEST(CriticalRules, SearchFields) {
  Json r = row("rs1*", "het", "Lynch", "MLH1");
  r["phenotype"] = "P";
  r["pathogenicity"] = "Pathogenic";
  const LegacyFinding f = LegacyFinding::fromJson(r);
  // The fifth field is the only difference: the basic panel searches the phenotype, the
  // whole-genome panel the pathogenicity. The rsid keeps its star, and a value the row lacks stays
  // in the list as an empty string.
  EXPECT_EQ(criticalSearchFields(f), (Strings{"rs1*", "MLH1", "AG", "Lynch", "P", ""}));
  EXPECT_EQ(wgsSearchFields(f), (Strings{"rs1*", "MLH1", "AG", "Lynch", "Pathogenic", ""}));
}

}  // namespace
}  // namespace ov::critical
