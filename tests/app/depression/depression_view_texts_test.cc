/*
 * Checks the sentences, labels and orderings that the depression view shows, without building a
 * widget. Counts and names go in and finished text comes out, so singular and plural, zero results
 * and trimmed queries are tested directly. The medication test goes one step further back: it
 * builds drug profiles from rows and follows them into the bar order, the detail text and the
 * search.
 */
#include "app/legacy_reports/panels/depression_view_texts.h"

#include <gtest/gtest.h>

#include "tests/app/depression/rows.h"

namespace ov {
namespace {

using testing_rows::row;
using Strings = std::vector<std::string>;

// The numbers are fixed ids, not positions: without a companion id 1 is left out and the
// medication tab keeps 2.
TEST(DepressionViewTexts, TabsByCompanionAndWidth) {
  using Tabs = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(depressionTabs(false, false), (Tabs{{0, "Treatment response"}, {2, "By medication"}}));
  EXPECT_EQ(depressionTabs(true, true),
            (Tabs{{0, "Response"}, {1, "Side effects"}, {2, "By drug"}}));
}

TEST(DepressionViewTexts, NamesAndSearchLines) {
  // The limit caps the names written out and the rest is counted: 4 names with a limit of 3 leave
  // 1, and 6 with a limit of 4 leave 2.
  EXPECT_EQ(namesWithMore({"a", "b", "c", "d"}, 3), "a, b, c and 1 more");
  EXPECT_EQ(namesWithMore({"a", "b", "c", "d", "e", "f"}, 4), "a, b, c, d and 2 more");
  EXPECT_EQ(namesWithMore({"a"}, 3), "a");
  // The outer spaces must not show up inside the quotation marks of the messages.
  const ReportQuery query("  zinc ");
  EXPECT_EQ(classSearchSummary(query, 1, 1, true), "1 study matches \"zinc\" in 1 class.");
  EXPECT_EQ(classSearchSummary(query, 3, 2, false), "3 studies match \"zinc\" in 2 classes.");
  // The last argument tells whether filters are on. It changes the text only when nothing matches,
  // as the line with three studies shows no trace of it.
  EXPECT_EQ(classSearchSummary(query, 0, 0, true),
            "No studies match \"zinc\" with the current filters.");
  EXPECT_EQ(classSearchSummary(query, 0, 0, false), "No studies match \"zinc\".");
  EXPECT_EQ(sideEffectSearchLine(query, 1), "1 side-effect study matches \"zinc\".");
  EXPECT_EQ(sideEffectSearchLine(query, 0), "No side-effect studies match \"zinc\".");
}

TEST(DepressionViewTexts, BarLabelsAndSegments) {
  // The counts run better, mixed, reduced, no data. A zero keeps its segment, so the spoken label
  // still names it.
  const auto segments = responseSegments({3, 0, 1, 2});
  EXPECT_EQ(glanceBarLabel(segments),
            "Better response: 3, Mixed: 0, Reduced response: 1, No data: 2");
  EXPECT_EQ(cardBarLabel("SSRIs", segments),
            "SSRIs: Better response 3, Mixed 0, Reduced response 1, No data 2");
  EXPECT_EQ(sideEffectSegments({1, 2, 3, 4})[1].spec.label, "Carrier (1 copy)");
}

TEST(DepressionViewTexts, MedicationOrderDetailAndSearch) {
  const auto r = [](const char* treatment, const char* zygosity) {
    return LegacyFinding::fromJson(
        json::Json{{"treatment", treatment}, {"class", "SSRI"}, {"zygosity", zygosity}});
  };
  // Only a has a side-effect row, and c has one study each way, which brings its score to 0.
  const auto profiles = buildDrugProfiles(
      {r("b", "favorable_hom"), r("a", "favorable_hom"), r("c", "unfavorable_hom"),
       r("c", "favorable_hom"), r("d", "no_call")},
      {LegacyFinding::fromJson(json::Json{
          {"treatment", "a"}, {"sideEffects", "Nausea, dry mouth"}, {"zygosity", "het"}})});
  // These pointers refer into profiles, which is const and outlives them; a change to that vector
  // could leave them dangling.
  std::vector<const DrugProfile*> all;
  for (const auto& p : profiles)
    all.push_back(&p);
  Strings order;
  for (const auto* p : barProfiles(all))
    order.push_back(p->name());
  // a and b score 1 with 1 study (a tie broken by name), c scores 0; d has nothing readable.
  EXPECT_EQ(order, (Strings{"A", "B", "C"}));
  const auto& a = *std::find_if(profiles.begin(), profiles.end(),
                                [](const auto& p) { return p.name() == "A"; });
  EXPECT_EQ(drugDetailText(a),
            "Response: 1 better, 0 reduced, 0 mixed. You carry risk alleles for: Nausea, dry "
            "mouth.");
  EXPECT_EQ(drugBarLabel(a), "A: 1 better, 0 reduced, 0 mixed");
  Strings found;
  for (const auto* p : matchingProfiles(profiles, ReportQuery("nausea")))
    found.push_back(p->name());
  EXPECT_EQ(found, Strings{"A"});
  // The class is searched too, so even d, which has no bar, is found.
  EXPECT_EQ(matchingProfiles(profiles, ReportQuery("ssri")).size(), profiles.size());
  // A treatment that equals its class names no drug, so the class label stands in for it.
  EXPECT_EQ(responseStudyContext(row(R"({"treatment":"SSRI","class":"SSRI"})")),
            "Class-wide study (SSRIs)");
  EXPECT_EQ(responseStudyContext(row(R"({"treatment":"x","class":"SSRI"})")), "x");
}

}  // namespace
}  // namespace ov
