/*
 * Pins the wording and arithmetic behind the celiac panel: standing, sentences, bar sizes and
 * citation links. Plain functions are called with values from group(), so no window or stored
 * report is needed. A GroupCall may leave out its group, note or older group name, and each gap
 * has its own expected text. Bars take two steps: antibodyScale() reads all groups first, then
 * each fill is measured against that scale.
 */
#include "app/legacy_reports/panels/celiac_texts.h"

#include <gtest/gtest.h>

#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

using json::Json;

// The rank is fixed at 1, so results checked here must not depend on it.
CeliacGroup group(const std::string& name, double antibody, double prevalence = 21.5) {
  return CeliacGroup{
      .group = name, .rank = 1, .prevalencePct = prevalence, .antibodyPct = antibody};
}

TEST(CeliacTexts, StandingByGroup) {
  struct Case {
    std::optional<CeliacGroup> group;
    CeliacStanding standing;
  };
  // The group name outranks the figure: 40% still gives negative for a NEGATIVE group. For DQ2.5
  // the limit includes 10 itself, while 9.9 falls to some risk.
  const std::vector<Case> cases{
      {std::nullopt, CeliacStanding::undetermined},
      {group("DQ2/DQ8 NEGATIVE", 40), CeliacStanding::negative},
      {group("DQ2.5", 10), CeliacStanding::higherRisk},
      {group("DQ2.5", 9.9), CeliacStanding::someRisk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(celiacStanding(GroupCall{.group = c.group}), c.standing);
  EXPECT_EQ(celiacExplanation(GroupCall{.note = "Not read."}), "Not read.");
  EXPECT_EQ(celiacExplanation(GroupCall{}), "");
}

TEST(CeliacTexts, StudyLegacyAndFigures) {
  // The percentage becomes a count per thousand: 7.2% × 10 gives 72 in 1,000.
  EXPECT_EQ(celiacStudySentence(group("A", 7.2)),
            "In a large US study of people already at risk (relatives of patients and people with "
            "symptoms), about 72 in 1,000 with your group had celiac antibodies. In the general "
            "population the chance is lower.");
  EXPECT_EQ(legacyGroupText(GroupCall{.group = group("A", 1), .note = "DQ4 note."}),
            "Your original report couldn't assign a group. DQ4 note.");
  // The text is sentence, space, note, so the trailing space stays when there is no note.
  EXPECT_EQ(legacyGroupText(GroupCall{.group = group("A", 1)}),
            "Your original report couldn't assign a group. ");
  EXPECT_EQ(legacyGroupText(GroupCall{.group = group("A", 1), .legacyGroup = "B"}),
            "Your original report showed \"B\". ");
  EXPECT_EQ(groupFigures(group("A", 3, 21.5)), "3.0% · 21.5% have it");
  EXPECT_EQ(celiacGenotypeText("N/A"), "Your genotype: not in your data");
  EXPECT_EQ(celiacGenotypeText("CT"), "Your genotype: CT");
}

TEST(CeliacTexts, GeneRowDetail) {
  const auto detail = [](const Json& extra) {
    Json r{{"rsid", "rs1"}, {"riskAllele", "C"}};
    r.update(extra);
    return geneRowDetail(LegacyFinding::fromJson(r));
  };
  EXPECT_EQ(detail({{"oddsRatio", 1.3}, {"model", "Additive"}}),
            " · risk allele C · odds ×1.3 (additive model)");
  // An odds ratio stored as text keeps its digits, so "1.20" does not become 1.2. A null ratio
  // drops the model as well, even when the row names one.
  EXPECT_EQ(detail({{"oddsRatio", "1.20"}, {"model", "Dominant"}}),
            " · risk allele C · odds ×1.20 (dominant model)");
  EXPECT_EQ(detail({{"oddsRatio", nullptr}, {"model", "Additive"}}), " · risk allele C");
  EXPECT_EQ(detail(Json::object()), " · risk allele C");
}

TEST(CeliacTexts, ChartFillsAndLabels) {
  const std::vector<CeliacGroup> groups{group("A", 18), group("B", 0), group("C", 0.1)};
  const double scale = antibodyScale(groups);
  EXPECT_EQ(scale, 18);
  // Width is value ÷ scale × track × last factor: 9 of 18 on 300 at 0.5 gives 75. With a scale
  // above zero, a value or factor of 0 still leaves a sliver of 2.
  EXPECT_DOUBLE_EQ(antibodyFillWidth(18, scale, 300, 1), 300);
  EXPECT_DOUBLE_EQ(antibodyFillWidth(9, scale, 300, 1), 150);
  EXPECT_DOUBLE_EQ(antibodyFillWidth(9, scale, 300, 0.5), 75);
  EXPECT_DOUBLE_EQ(antibodyFillWidth(0, scale, 300, 1), 2);
  EXPECT_DOUBLE_EQ(antibodyFillWidth(18, scale, 300, 0), 2);
  // Every group at 0: the scale is 0 and every track stays empty, never NaN.
  EXPECT_DOUBLE_EQ(antibodyFillWidth(0, antibodyScale({group("A", 0), group("B", 0)}), 300, 1), 0);
  EXPECT_EQ(antibodyScale({}), 0);

  // Here the share is in thousandths: 12.5 of 50 gives 250. 0.1 of 50 would be 2 and is lifted to
  // 4. A zero scale gives no value, as there is nothing to divide by.
  EXPECT_EQ(antibodyFillThousandths(50, 50), 1000);
  EXPECT_EQ(antibodyFillThousandths(0.1, 50), 4);
  EXPECT_EQ(antibodyFillThousandths(0, 50), 4);
  EXPECT_EQ(antibodyFillThousandths(12.5, 50), 250);
  EXPECT_EQ(antibodyFillThousandths(0, 0), std::nullopt);

  EXPECT_EQ(groupBarLabel(group("DQ2.5", 7.2, 3), true),
            "DQ2.5: 7.2% with antibodies, 3.0% of customers, your group");
  EXPECT_EQ(groupBarLabel(group("DQ8", 4, 13.8), false),
            "DQ8: 4.0% with antibodies, 13.8% of customers");
}

TEST(CeliacTexts, CitationsComeFromTheSettings) {
  // {pmid} marks where the article number goes, so one configured pattern serves both study links.
  const auto citations = CeliacCitations::of(settings::InstallationSettings::fromJson(
      {{"pubmedRecordAddress", "https://papers.example/{pmid}"},
       {"celiacTagStudyCitation", "Doe et al., 2001"}}));
  EXPECT_EQ(citations.groupStudyUrl, "https://papers.example/19500688");
  EXPECT_EQ(citations.tagStudyUrl, "https://papers.example/18509540");
  EXPECT_EQ(citations.tagStudyCitation, "Doe et al., 2001");
}

}  // namespace
}  // namespace ov
