#include "app/legacy_reports/panels/nutrition_logic.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;

NutriVariant variant(const char* row) {
  return NutriVariant(LegacyFinding::fromJson(Json::parse(row)));
}

LegacyReport report(const char* text) {
  return LegacyReport::fromJson(Json::parse(text));
}

TEST(NutritionLogicTest, VariantsCarryTheirSectionAndKeepTheReportUnchanged) {
  LegacyReport source = report(R"({"schema":"ov.legacy_report.v1","sections":[
    {"id":"methyl","title":"Methylation","rows":[{"rsid":"rs1","gene":"MTHFR","categoryId":"old"}]},
    {"id":"detox","title":"Detox","rows":[{"rsid":"rs2*","gene":"GSTP1"}]}]})");
  std::vector<NutriVariant> variants = variantsOf(source);
  ASSERT_EQ(variants.size(), 2u);
  EXPECT_EQ(variants[0].finding().field("categoryId"), "methyl");
  EXPECT_EQ(variants[0].category(), "Methylation");
  EXPECT_EQ(variants[1].category(), "Detox");
  EXPECT_TRUE(variants[1].imputed());
  EXPECT_EQ(variants[1].rsid(), "rs2");
  EXPECT_EQ(source.sections()[0].rows[0].field("categoryId"), "old");
}

TEST(NutritionLogicTest, WeightsFromCopiesCallAndFrequency) {
  struct Case {
    const char* row;
    std::int64_t copies;
    double basicWeight;
    double rarity;
    bool uncommon;
    bool common;
  };
  const Case cases[] = {
      {R"({"zygosity":"unfavorable_hom"})", 2, 2.0, 1.0, false, false},
      {R"({"zygosity":"unfavorable_hom","unusualCall":true})", 2, 0.5, 1.0, false, false},
      {R"({"zygosity":"unfavorable_hom","unusualCall":"true"})", 2, 2.0, 1.0, false, false},
      {R"({"zygosity":"unfavorable_hemi"})", 1, 1.0, 1.0, false, false},
      {R"({"zygosity":"het","copies":2.6})", 2, 2.0, 1.0, false, false},
      {R"({"zygosity":"het","genotypeFreqPct":4.99})", 1, 1.0, 1.25, true, false},
      {R"({"zygosity":"het","genotypeFreqPct":5})", 1, 1.0, 1.0, false, false},
      {R"({"zygosity":"het","genotypeFreqPct":30})", 1, 1.0, 0.75, false, true},
      {R"({"zygosity":"het","genotypeFreqPct":1,"unusualCall":true})", 1, 0.25, 1.0, false, false},
  };
  for (const Case& c : cases) {
    NutriVariant v = variant(c.row);
    EXPECT_EQ(v.copies(), c.copies) << c.row;
    EXPECT_DOUBLE_EQ(v.basicWeight(), c.basicWeight) << c.row;
    EXPECT_DOUBLE_EQ(v.rarity(), c.rarity) << c.row;
    EXPECT_EQ(v.uncommon(), c.uncommon) << c.row;
    EXPECT_EQ(v.common(), c.common) << c.row;
  }
  EXPECT_THROW(variant(R"({"copies":"2"})").copies(), json::TypeError);
  EXPECT_THROW(variant(R"({"genotypeFreqPct":"3"})").rarity(), json::TypeError);
}

TEST(NutritionLogicTest, CategoriesFromExtraOrOnePerSection) {
  const char* sections =
      R"("sections":[{"id":"a","title":"A","rows":[{"rsid":"rs1"},{"rsid":"rs2"}]},
    {"id":"b","title":"B","rows":[{"rsid":"rs3"}]}])";
  std::vector<NutriCategory> fallback = categoriesOf(
      report((std::string(R"({"schema":"ov.legacy_report.v1",)") + sections + "}").c_str()));
  ASSERT_EQ(fallback.size(), 2u);
  EXPECT_EQ(fallback[0].checked, 2);
  EXPECT_EQ(fallback[0].variantCount, 2);
  EXPECT_EQ(fallback[0].typical, 0);
  EXPECT_TRUE(fallback[0].genes.empty());
  EXPECT_EQ(fallback[1].variants.size(), 1u);

  std::vector<NutriCategory> listed =
      categoriesOf(report((std::string(
                               R"({"schema":"ov.legacy_report.v1","summary":{"extra":{"categories":[
        {"id":"a","title":"Area A","checked":12.7,"variants":2,"typical":3,"notRead":1,
         "genes":[{"gene":"MTHFR","status":"typical"},{"gene":"COMT","status":"odd"}]},
        {"id":"a","title":"Again A"},{"id":"z"}]}},)") +
                           sections + "}")
                              .c_str()));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].checked, 12);
  EXPECT_EQ(listed[0].variants.size(), 2u);
  EXPECT_EQ(listed[1].variants.size(), 2u);
  EXPECT_TRUE(listed[2].variants.empty());
  EXPECT_EQ(listed[0].genes[1].status, GeneStatus::notRead);
}

TEST(NutritionLogicTest, StrongestGeneStatusWins) {
  std::vector<NutriCategory> categories(2);
  categories[0].genes = {{"MTHFR", GeneStatus::typical}, {"COMT", GeneStatus::notRead}};
  categories[1].genes = {{"MTHFR", GeneStatus::variant}, {"COMT", GeneStatus::typical}};
  auto statuses = geneStatusMap(categories);
  EXPECT_EQ(statuses.at("MTHFR"), GeneStatus::variant);
  EXPECT_EQ(statuses.at("COMT"), GeneStatus::typical);
}

TEST(NutritionLogicTest, TotalsUpsellAndTypeErrors) {
  LegacyReport withUpsell = report(R"({"schema":"ov.legacy_report.v1","summary":{"extra":{
    "totals":{"checked":40,"typical":30},
    "upsell":{"fullChecked":120,"extraVariantsByGene":{"GSTP1":0,"NAT2":2.7,"SOD2":"3"}}}}})");
  NutriTotals totals = totalsOf(withUpsell);
  EXPECT_EQ(totals.checked, 40);
  EXPECT_EQ(totals.notRead, 0);
  auto upsell = upsellOf(withUpsell);
  ASSERT_TRUE(upsell);
  EXPECT_EQ(upsell->fullChecked, 120);
  EXPECT_EQ(upsell->extraVariantsByGene, (std::map<std::string, std::int64_t>{{"NAT2", 2}}));
  EXPECT_FALSE(upsellOf(report(R"({"schema":"ov.legacy_report.v1"})")));
  EXPECT_THROW(
      totalsOf(report(R"({"schema":"ov.legacy_report.v1","summary":{"extra":{"totals":[]}}})")),
      json::TypeError);
  EXPECT_THROW(categoriesOf(report(
                   R"({"schema":"ov.legacy_report.v1","summary":{"extra":{"categories":{}}}})")),
               json::TypeError);
}

TEST(NutritionLogicTest, PathwayStagesMatchExactly) {
  EXPECT_EQ(pathwayStageOf("MTHFR"), 4);
  EXPECT_EQ(pathwayStageOf("CYBA/GCLC"), 2);
  EXPECT_EQ(pathwayStageOf("mthfr"), std::nullopt);
  EXPECT_EQ(pathwayStageOf("BRCA1"), std::nullopt);
}

TEST(NutritionLogicTest, NineSearchFieldsInOrder) {
  NutriVariant v = variantsOf(report(R"({"schema":"ov.legacy_report.v1","sections":[{"title":"Area",
    "rows":[{"rsid":" rs9* ","gene":"NAT2","genotype":"AG","variation":"v","avoid":"x"}]}]})"))[0];
  EXPECT_EQ(nutritionSearchFields(v),
            (std::vector<std::string>{"rs9", "NAT2", "AG", "Area", "v", "", "", "", "x"}));
}

}  // namespace
}  // namespace ov
