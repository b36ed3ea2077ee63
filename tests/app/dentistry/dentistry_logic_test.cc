/*
 * Pins down the rules that turn dentistry report rows into SNPs and then into weights, a balance,
 * gene areas, links and search fields. Most tests send small JSON rows through the report parser
 * and snpsOf(), so grouping by rsid is exercised along the way. The SNPs then go to the function
 * under test, such as balanceOf() or linksOf(). Matching is strict for effects and strengths but
 * ignores letter case for genes.
 */
#include "app/legacy_reports/panels/dentistry_logic.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;

// Wraps the rows in one section, so grouping is tested within a single section here.
LegacyReport dentistry(const Json& rows) {
  return LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema},
       {"panel", "dentistry"},
       {"sections", Json::array({Json{{"id", "caries"}, {"rows", rows}}})}});
}

// Keys in more overwrite the defaults, because update() is applied last. The defaults carry no
// strength, so a row has no weight unless a test adds one.
Json row(const std::string& rsid, const std::string& effect, const Json& more = Json::object()) {
  Json out{{"rsid", rsid}, {"gene", "AMELX"}, {"genotype", "AG"}, {"effect", effect}};
  out.update(more);
  return out;
}

TEST(DentistryRules, RowsOfOneRsidMakeOneSnp) {
  // Five rows give three SNPs. The star and the leading space are ignored for grouping, so "rs1*"
  // joins the later "rs1" although rs2 stands between them. The two rows without an id also share
  // one SNP.
  const auto snps = snpsOf(dentistry(
      Json::array({row("rs1*", "risk", {{"riskStrength", "full"}}), row(" rs2", "typical"),
                   row("rs1", "notRead"), row("", "x"), row("", "y")})));
  ASSERT_EQ(snps.size(), 3u);
  EXPECT_EQ(snps[0].rsid(), "rs1");
  EXPECT_EQ(snps[0].rows().size(), 2u);
  // One starred row is enough to mark the SNP as imputed. The row itself keeps its original
  // "rs1*", so the mark is not lost by grouping.
  EXPECT_TRUE(snps[0].imputed());
  EXPECT_EQ(snps[0].rows()[0].rsid, "rs1*");
  EXPECT_EQ(snps[1].rsid(), "rs2");
  EXPECT_FALSE(snps[1].imputed());
  EXPECT_EQ(snps[2].rsid(), "");
  EXPECT_EQ(snps[2].rows().size(), 2u);
}

TEST(DentistryRules, EffectsAndWeights) {
  struct Case {
    Json rows;
    CariesEffect effect;
    double risk;
    double protective;
    bool partial;
  };
  // Full strength weighs 1 and partial 0.5. The SNP's effect follows from these weights: "risk"
  // without a usable strength has weight 0 and becomes typical. An unknown effect such as "Risk"
  // is instead not read, even when its strength is full.
  const std::vector<Case> cases{
      {Json::array(
           {row("rs1", "mixed", {{"riskStrength", "full"}, {"protectiveStrength", "partial"}})}),
       CariesEffect::mixed, 1, 0.5, true},
      {Json::array({row("rs1", "risk")}), CariesEffect::typical, 0, 0, false},
      {Json::array({row("rs1", "risk", {{"riskStrength", "partial"}})}), CariesEffect::risk, 0.5, 0,
       true},
      {Json::array({row("rs1", "risk", {{"riskStrength", "full"}})}), CariesEffect::risk, 1, 0,
       false},
      // Rows are not added up: the strongest counts.
      {Json::array({row("rs1", "protective", {{"protectiveStrength", "partial"}}),
                    row("rs1", "protective", {{"protectiveStrength", "partial"}})}),
       CariesEffect::protective, 0, 0.5, true},
      // A strength of the other side's effect does not count.
      {Json::array({row("rs1", "risk", {{"protectiveStrength", "full"}})}), CariesEffect::typical,
       0, 0, false},
      {Json::array({row("rs1", "mixed")}), CariesEffect::typical, 0, 0, false},
      {Json::array({row("rs1", "Risk", {{"riskStrength", "full"}})}), CariesEffect::notRead, 0, 0,
       false},
      {Json::array({row("rs1", "risk", {{"riskStrength", "Full"}})}), CariesEffect::typical, 0, 0,
       false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Adds the index to a failure message, since the cases have no names of their own.
    SCOPED_TRACE(i);
    const auto snps = snpsOf(dentistry(cases[i].rows));
    ASSERT_EQ(snps.size(), 1u);
    EXPECT_EQ(snps[0].effect(), cases[i].effect);
    // Exact comparison of doubles works here because 0, 0.5 and 1 have exact binary forms.
    EXPECT_EQ(snps[0].riskWeight(), cases[i].risk);
    EXPECT_EQ(snps[0].protectiveWeight(), cases[i].protective);
    EXPECT_EQ(snps[0].partial(), cases[i].partial);
  }
}

TEST(DentistryRules, EffectOfARowIsExact) {
  const std::vector<std::pair<std::string, CariesEffect>> cases{
      {"risk", CariesEffect::risk},     {"protective", CariesEffect::protective},
      {"mixed", CariesEffect::mixed},   {"typical", CariesEffect::typical},
      {"", CariesEffect::notRead},      {"Risk", CariesEffect::notRead},
      {"risk ", CariesEffect::notRead},
  };
  for (const auto& [text, effect] : cases) {
    const auto snps = snpsOf(dentistry(Json::array({row("rs1", text)})));
    // effectOf() reads the text of a single row and ignores strengths. "risk" without a strength
    // is therefore risk here, while effect() of the whole SNP would be typical.
    EXPECT_EQ(effectOf(snps[0].first()), effect) << text;
  }
}

TEST(DentistryRules, BalanceCountsReadSnps) {
  // The fields are risk, protective, SNPs read and SNPs in total. No SNPs must give plain zeros.
  EXPECT_EQ(balanceOf({}), (Balance{0, 0, 0, 0}));
  EXPECT_TRUE(snpsOf(dentistry(Json::array())).empty());
  const auto snps = snpsOf(dentistry(Json::array(
      {row("rs1", "risk", {{"riskStrength", "full"}}),
       row("rs2", "protective", {{"protectiveStrength", "partial"}}),
       row("rs3", "mixed", {{"riskStrength", "partial"}, {"protectiveStrength", "full"}}),
       row("rs4", "risk"), row("rs5", "Risk", {{"riskStrength", "full"}}), row("rs6", "")})));
  // Risk is 1 from rs1 plus 0.5 from rs3, and protective is 0.5 from rs2 plus 1 from rs3. rs4 adds
  // no weight but counts as read; rs5 and rs6 are not read, which leaves 4 of 6.
  EXPECT_EQ(balanceOf(snps), (Balance{1.5, 1.5, 4, 6}));
}

TEST(DentistryRules, HemizygousOnlyForTheJsonValueTrue) {
  // The text "true" does not count as the JSON value. For rs3 the flag sits on the second, starred
  // row alone, so any row of a SNP can set it.
  const auto snps = snpsOf(
      dentistry(Json::array({row("rs1", "typical", {{"hemizygous", "true"}}),
                             row("rs2", "typical", {{"hemizygous", false}}), row("rs3", "typical"),
                             row("rs3*", "typical", {{"hemizygous", true}})})));
  EXPECT_FALSE(snps[0].hemizygous());
  EXPECT_FALSE(snps[1].hemizygous());
  EXPECT_TRUE(snps[2].hemizygous());
  EXPECT_TRUE(snps[2].imputed());
}

TEST(DentistryRules, AreaOfAGene) {
  // Letter case is ignored but spaces are not trimmed: "aqp5" is saliva while " AQP5" falls
  // through to enamel. Enamel is also the answer for an empty gene.
  const std::vector<std::pair<std::string, CariesGroup>> cases{
      {"AQP5", CariesGroup::saliva}, {"aqp5", CariesGroup::saliva},  {" AQP5", CariesGroup::enamel},
      {"CA6", CariesGroup::saliva},  {"DEFB1", CariesGroup::immune}, {"ltf", CariesGroup::immune},
      {"GLUT2", CariesGroup::other}, {"ESRRB", CariesGroup::other},  {"AMELX", CariesGroup::enamel},
      {"", CariesGroup::enamel},
  };
  for (const auto& [gene, group] : cases)
    EXPECT_EQ(groupOf(gene), group) << gene;
  EXPECT_EQ(groupInfo(CariesGroup::saliva).title, "Saliva & pH");
  EXPECT_EQ(groupInfo(CariesGroup::other).discuss,
            std::vector<std::string>{
                "Your dentist or a dietitian can help if sugar cravings make this hard."});
}

TEST(DentistryRules, LinksListedOnceAndClean) {
  // Closing punctuation, brackets and quotes around an address are cut off, and the ftp address is
  // skipped. The a address appears twice but is listed once, whereas the http and https forms of b
  // differ and both stay.
  const auto snps = snpsOf(dentistry(Json::array(
      {row("rs1", "risk",
           {{"extraInfo", "See https://example.org/a. And (https://example.org/a)."},
            {"publicationHighlight", "Also <http://example.org/b>, \"https://example.org/c\""}}),
       row("rs1", "risk",
           {{"publicationHighlight", "ftp://example.org/d https://example.org/b;"}})})));
  // The order is that of first appearance, with extraInfo read before publicationHighlight and the
  // first row before the second.
  EXPECT_EQ(linksOf(snps[0].rows()),
            (std::vector<std::string>{"https://example.org/a", "http://example.org/b",
                                      "https://example.org/c", "https://example.org/b"}));
}

TEST(DentistryRules, SearchFieldsFindTheAreaAndStudyTexts) {
  const auto snps = snpsOf(dentistry(Json::array({Json{{"rsid", "rs11*"},
                                                       {"gene", "CA6"},
                                                       {"genotype", "CT"},
                                                       {"category", "pH"},
                                                       {"publicationHighlight", "buffering"},
                                                       {"extraInfo", "more"}}})));
  // The rsid is searchable without its star, and the area title is added although no row contains
  // it. Here publicationHighlight comes before extraInfo, the reverse of the link order.
  EXPECT_EQ(
      dentistrySearchFields(snps[0]),
      (std::vector<std::string>{"rs11", "CA6", "CT", "Saliva & pH", "pH", "buffering", "more"}));
}

}  // namespace
}  // namespace ov
