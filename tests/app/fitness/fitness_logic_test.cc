/*
 * Pins the rules that turn raw fitness findings into benefits, PEP kinds, section scores, display
 * categories, links and search fields. Each test builds findings from JSON through one helper, so
 * the parsing in LegacyFinding::fromJson is exercised together with the rule. Most tests run a
 * table of inputs and expected results, with odd spellings, blanks and missing values among them.
 */
#include "app/legacy_reports/panels/fitness_logic.h"

#include <gtest/gtest.h>

#include "app/legacy_reports/panels/web_links.h"

namespace ov {
namespace {

using json::Json;

// Starts from a complete finding and lets the given fields overwrite or extend it, so a test names
// only what matters to it. A gene or genotype not mentioned is therefore ACTN3 or CT, which the
// search test relies on.
LegacyFinding finding(const Json& fields) {
  Json object{{"rsid", "rs1"}, {"gene", "ACTN3"}, {"genotype", "CT"}};
  object.update(fields);
  return LegacyFinding::fromJson(object);
}

TEST(FitnessRules, BenefitIsExact) {
  const std::vector<std::pair<Json, PepBenefit>> cases{
      {"full", PepBenefit::full},     {"partial", PepBenefit::partial}, {"none", PepBenefit::none},
      {"Full", PepBenefit::notRead},  {" full", PepBenefit::notRead},   {"", PepBenefit::notRead},
      {nullptr, PepBenefit::notRead},
  };
  for (const auto& [value, benefit] : cases)
    EXPECT_EQ(benefitOf(finding({{"pepBenefit", value}})), benefit) << value.dump();
  // A missing key must read the same as the null, blank and misspelled values in the table.
  EXPECT_EQ(benefitOf(finding(Json::object())), PepBenefit::notRead);
}

// Case and outer blanks are ignored here, unlike for the benefit. Two equal letters ask for both
// copies, two different ones for a heterozygote, and other lengths, such as "" or "AGT", fall back
// to perCopy.
TEST(FitnessRules, PepKind) {
  const std::vector<std::pair<std::string, PepKind>> cases{
      {"A", PepKind::perCopy},         {"GG", PepKind::needsBoth}, {"gg", PepKind::needsBoth},
      {" ag ", PepKind::heterozygote}, {"", PepKind::perCopy},     {"AGT", PepKind::perCopy},
  };
  for (const auto& [pep, kind] : cases)
    EXPECT_EQ(pepKind(finding({{"pep", pep}})), kind) << pep;
}

// A full benefit counts 1, a partial one 0.5, and rows not read leave the divisor. One partial and
// three none give 0.5 / 4 = 12.5, rounded to 13; full, partial, none and "x" give 1.5 / 3 = 50.
// With nothing read there is no percent at all, which differs from 0.
TEST(FitnessRules, ScoreAndPercent) {
  struct Case {
    std::vector<std::string> benefits;
    std::optional<int> percent;
  };
  const std::vector<Case> cases{
      {{}, std::nullopt},
      {{"x", ""}, std::nullopt},
      {{"full"}, 100},
      {{"partial"}, 50},
      {{"none"}, 0},
      {{"full", "partial", "none", "x"}, 50},
      {{"partial", "none", "none", "none"}, 13},
      {{"full", "none", "none"}, 33},
  };
  for (const auto& c : cases) {
    std::vector<LegacyFinding> rows;
    for (const auto& benefit : c.benefits)
      rows.push_back(finding({{"pepBenefit", benefit}}));
    const SectionScore score = scoreOf(rows);
    // Every row must land in exactly one of the four counts.
    EXPECT_EQ(score.full + score.partial + score.none + score.notRead,
              static_cast<int>(rows.size()));
    EXPECT_EQ(score.percent(), c.percent) << ::testing::PrintToString(c.benefits);
  }
  const SectionScore score =
      scoreOf({finding({{"pepBenefit", "full"}}), finding({{"pepBenefit", "x"}}),
               finding({{"pepBenefit", "none"}})});
  EXPECT_EQ(score.full, 1);
  EXPECT_EQ(score.none, 1);
  EXPECT_EQ(score.notRead, 1);
  EXPECT_EQ(score.partial, 0);
}

// Pieces are split at commas and slashes, and blank ones are dropped. "Tendon/Ligament, VO2 max"
// makes three pieces but two names, because both tendon pieces share one. A piece that matches no
// known group keeps its own words with only the first letter capital, as "SLEEP quality" shows.
TEST(FitnessRules, DisplayCategories) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"Tendon/Ligament, VO2 max", {"Tendons & injury", "Endurance"}},
      {"Bone density, injury", {"Tendons & injury"}},
      {"Heart muscle", {"Endurance"}},
      {"v02 peak", {"Endurance"}},
      {"Sprint", {"Power & muscle"}},
      {"Blood GLUCOSE", {"Metabolism"}},
      {"Sleep", {"Sleep"}},
      {"SLEEP quality , ,/ ", {"Sleep quality"}},
      {"", {}},
  };
  for (const auto& [category, names] : cases)
    EXPECT_EQ(categoriesOf(finding({{"category", category}})), names) << category;
}

TEST(FitnessRules, LinksAndTextWithoutThem) {
  const LegacyFinding row =
      finding({{"publicationHighlight", "Shown (see https://doi.org/10.1/x)."},
               {"extraInfo", "Also http://a.example/p?q=1, and https://doi.org/10.1/x"},
               {"citation", "Smith 2019. https://doi.org/10.1/x; https://b.example/\"quoted"}});
  // Links come in field order, highlight, extra information, then citation, and a repeated one is
  // listed once. Closing punctuation such as ")." or a comma is cut off, a query string is kept,
  // and a quotation mark ends the link.
  EXPECT_EQ(linksOf(row),
            (std::vector<std::string>{"https://doi.org/10.1/x", "http://a.example/p?q=1",
                                      "https://b.example/"}));
  // Removing the link may leave an empty text. Longer runs of line breaks shrink to one blank line
  // and the ends are trimmed, but the space before a removed link stays, hence "Two " in the next
  // case.
  EXPECT_EQ(textWithoutLinks("https://example.org/only"), "");
  EXPECT_EQ(textWithoutLinks("  One.\n\n\n\n\nTwo https://x.example/a\n\nThree\n"),
            "One.\n\nTwo \n\nThree");
  EXPECT_EQ(webLinksIn({"none here", ""}), std::vector<std::string>{});
}

TEST(FitnessRules, SearchFieldsLeaveTheCitationOut) {
  const LegacyFinding row = finding({{"rsid", "rs9*"},
                                     {"variant", "R577X"},
                                     {"category", "Sprint"},
                                     {"publicationHighlight", "highlight"},
                                     {"extraInfo", "extra"},
                                     {"citation", "cited"}});
  // The rsid keeps its star, and the raw category is followed by the display name derived from it,
  // so a search can find either "Sprint" or "Power & muscle".
  EXPECT_EQ(fitnessSearchFields(row),
            (std::vector<std::string>{"rs9*", "ACTN3", "CT", "R577X", "Sprint", "Power & muscle",
                                      "highlight", "extra"}));
  EXPECT_EQ(evidenceLabel(Evidence::mixed), "Mixed results");
}

}  // namespace
}  // namespace ov
