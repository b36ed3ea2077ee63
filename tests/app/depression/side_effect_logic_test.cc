/*
 * Tests how side-effect rows are read, grouped by the effects they name and ranked. A row gives a
 * risk level and a number of risk allele copies, and its comma-separated lists are split into
 * effects and drugs. The summaries then put a row under each effect it names, weigh the groups and
 * list the flagged ones. Totals over the rows are checked separately, since a row can appear in a
 * group more than once.
 */
#include "app/legacy_reports/panels/side_effect_logic.h"

#include <gtest/gtest.h>

#include "tests/app/depression/rows.h"

namespace ov {
namespace {

using testing_rows::row;
using Strings = std::vector<std::string>;

TEST(SideEffectRules, RiskAndCopies) {
  struct Case {
    std::string object;
    SideEffectRisk risk;
    std::optional<std::int64_t> copies;
  };
  // Without an explicit number the copies are 2 minus those of the favorable allele, so
  // unfavorable_hom has 2. A numeric riskAlleleCopies replaces this and is cut to a whole number,
  // 1.9 to 1; the text "1.9" is ignored. It never alters the risk: a het row with 2 copies is
  // still a carrier.
  const std::vector<Case> cases{
      {R"({"zygosity":"favorable_hom"})", SideEffectRisk::typical, 0},
      {R"({"zygosity":"het"})", SideEffectRisk::carrier, 1},
      {R"({"zygosity":"unfavorable_hom"})", SideEffectRisk::higher, 2},
      {R"({"zygosity":"favorable_hemi"})", SideEffectRisk::noData, 1},
      {R"({"zygosity":"unfavorable_hemi"})", SideEffectRisk::noData, 2},
      {R"({"zygosity":"no_call"})", SideEffectRisk::noData, std::nullopt},
      {R"({"zygosity":"het","riskAlleleCopies":2})", SideEffectRisk::carrier, 2},
      {R"({"zygosity":"het","riskAlleleCopies":1.9})", SideEffectRisk::carrier, 1},
      {R"({"zygosity":"unfavorable_hom","riskAlleleCopies":"1.9"})", SideEffectRisk::higher, 2},
      {R"({"zygosity":"no_call","riskAlleleCopies":5})", SideEffectRisk::noData, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sideEffectRisk(row(c.object)), c.risk) << c.object;
    EXPECT_EQ(riskAlleleCopies(row(c.object)), c.copies) << c.object;
  }
  EXPECT_EQ(toString(SideEffectRisk::carrier), "SideEffectRisk.carrier");
}

TEST(SideEffectRules, ListsAndDrugs) {
  // Empty and "N/A" parts are dropped and spaces trimmed, but duplicates stay. They are removed
  // only later, when a summary collects its drugs.
  EXPECT_EQ(splitList("a, ,N/A, a,"), (Strings{"a", "a"}));
  EXPECT_EQ(splitList(" x ,y"), (Strings{"x", "y"}));
  EXPECT_EQ(splitList(""), Strings{});
  EXPECT_EQ(drugsOf(row("het", "treatment", "a, ,N/A, a,")), (Strings{"a", "a"}));
  const SideEffectSummary summary(
      "s", {row("het", "treatment", "a, ,N/A, a,"), row("het", "treatment", "b, a")});
  EXPECT_EQ(summary.drugs(), (Strings{"a", "b"}));
}

TEST(SideEffectRules, SummariesGroupWeighAndSort) {
  std::vector<LegacyFinding> rows;
  const auto add = [&](const char* zygosity, const char* effects, int times = 1) {
    for (int i = 0; i < times; ++i)
      rows.push_back(row(zygosity, "sideEffects", effects));
  };
  // "Nausea" and "nausea" differ in case and must remain two groups.
  add("favorable_hom", "Nausea");
  add("no_call", "unread");
  add("het", "nausea", 9);
  add("favorable_hom", "nausea", 41);     // 9 carriers among 50: weight 140
  add("unfavorable_hom", "weight gain");  // weight 101
  add("favorable_hom", "");
  add("favorable_hom", "N/A");
  add("favorable_hom", "dry mouth, dry mouth");
  const auto summaries = summarizeBySideEffect(rows);
  Strings names;
  for (const auto& s : summaries)
    names.push_back(s.name());
  EXPECT_EQ(names, (Strings{"nausea", "weight gain", "other", "dry mouth", "Nausea", "unread"}));
  // This fits 10 for each of the 9 carriers plus 1 for each of the 50 findings: 90 + 50. A single
  // higher-risk finding adds 100 and its own 1, which gives 101, so many carriers can outrank it.
  EXPECT_EQ(summaries[0].weight(), 140);
  EXPECT_EQ(summaries[0].counts(), (RiskCounts{0, 9, 41, 0}));
  EXPECT_EQ(summaries[0].worst(), SideEffectRisk::carrier);
  EXPECT_EQ(summaries[1].weight(), 101);
  EXPECT_EQ(summaries[1].worst(), SideEffectRisk::higher);
  // The empty effect and "N/A" are gathered under "other" instead of being lost.
  EXPECT_EQ(summaries[2].findings().size(), 2u);
  EXPECT_EQ(summaries[3].findings().size(), 2u);  // named twice by one row
  EXPECT_EQ(summaries[4].worst(), SideEffectRisk::typical);
  EXPECT_EQ(summaries[5].worst(), SideEffectRisk::noData);
  // Groups whose worst level is typical or no data are not flagged, and the order by weight is
  // kept.
  EXPECT_EQ(flaggedSideEffects(summaries), (Strings{"nausea", "weight gain"}));
  // Counted by row, not by group: the row naming dry mouth twice adds 1, so typical is 1 + 41 + 2
  // + 1 = 45.
  EXPECT_EQ(riskCountsOf(rows), (RiskCounts{1, 9, 45, 1}));
}

TEST(SideEffectRules, SearchFields) {
  const auto r = row(R"({"gene":"G","rsid":"rs9","genotype":"CT","zygosity":"het",
      "treatment":"t","class":"SSRI, MAOI","sideEffects":"s","ethnicGroup":"e",
      "publicationHighlight":"p"})");
  // The class text goes in unsplit, followed by the labels of its two classes. The closing words
  // describe the risk and the kind of study, so a search for them matches although the row does
  // not contain them.
  EXPECT_EQ(sideEffectSearchFields(r),
            (Strings{"G", "rs9", "CT", "t", "SSRI, MAOI", "SSRIs", "MAOI", "s", "e", "p",
                     "carrier one copy increased", "side effect"}));
}

}  // namespace
}  // namespace ov
