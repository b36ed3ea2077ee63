/*
 * Tests how study rows are turned into one profile per drug. Drug names are first taken from a
 * row's treatment, or the row is recognised as being about a whole class. Profiles then gather
 * rows from the response and side-effect reports, add class-wide rows to the drugs of that class,
 * and derive scores from what could be read. The order of the result is checked as well: more
 * studies first, then by name.
 */
#include "app/legacy_reports/panels/drug_logic.h"

#include <gtest/gtest.h>

#include "tests/app/depression/rows.h"

namespace ov {
namespace {

using testing_rows::genesOf;
using testing_rows::row;
using Strings = std::vector<std::string>;

// The default zygosity reads as a better response, so tests that only care about grouping can
// leave it out.
LegacyFinding response(const char* gene, const char* treatment, const char* klass,
                       const char* zygosity = "favorable_hom") {
  return LegacyFinding::fromJson(json::Json{
      {"gene", gene}, {"treatment", treatment}, {"class", klass}, {"zygosity", zygosity}});
}

// The default het makes the row a carrier finding, which flags its side effects.
LegacyFinding sideEffect(const char* gene, const char* treatment, const char* klass,
                         const char* effects, const char* zygosity = "het") {
  return LegacyFinding::fromJson(json::Json{{"gene", gene},
                                            {"treatment", treatment},
                                            {"class", klass},
                                            {"sideEffects", effects},
                                            {"zygosity", zygosity}});
}

Strings namesOf(const std::vector<DrugProfile>& profiles) {
  Strings names;
  for (const auto& p : profiles)
    names.push_back(p.name());
  return names;
}

TEST(DrugRules, MedicationsOfResponseRows) {
  struct Case {
    std::string treatment;
    std::string klass;
    Strings drugs;
    bool classLevel;
  };
  // Treatment and class are compared without case or outer spaces, and a row where they agree
  // names no drug. To count as class-wide, the class must also have its known spelling: "SSRI"
  // does, "ssri" does not. The class "lithium" is the exception that is a drug as well, again only
  // in this spelling.
  const std::vector<Case> cases{
      {"citalopram, sertraline", "SSRI", {"citalopram", "sertraline"}, false},
      {"SSRI", "SSRI", {}, true},
      {" ssri ", "SSRI ", {}, true},
      {"SSRI", "ssri", {}, false},
      {"lithium", "lithium", {"lithium"}, false},
      {"Lithium", "lithium", {"lithium"}, false},
      {"lithium", "Lithium", {}, false},
      {"ECT", "ECT", {}, false},
      {"N/A", "SSRI", {}, false},
      {"", "SSRI", {}, false},
  };
  for (const auto& c : cases) {
    const auto r = response("G", c.treatment.c_str(), c.klass.c_str());
    EXPECT_EQ(responseDrugs(r), c.drugs) << c.treatment << " / " << c.klass;
    EXPECT_EQ(isClassLevel(r), c.classLevel) << c.treatment << " / " << c.klass;
  }
}

TEST(DrugRules, ProfilesJoinBothReports) {
  EXPECT_TRUE(buildDrugProfiles({}, {}).empty());
  // A and B join one profile despite the space and the capital letter. C reaches both SSRI drugs
  // and D only duloxetine, while E creates no profile at all.
  const std::vector<LegacyFinding> responses{
      response("A", "fluoxetine", "SSRI"),
      response("B", " Fluoxetine", "SSRI", "unfavorable_hom"),
      response("C", "SSRI", "SSRI", "het"),  // class-wide, mixed
      response("D", "SNRI", "SNRI"),         // class-wide
      response("E", "ECT", "ECT"),
      response("F", "lithium", "lithium", "no_call"),
      response("G", "venlafaxine", "SSRI, SNRI"),
  };
  const std::vector<LegacyFinding> effects{
      sideEffect("H", "duloxetine", "SSRI, SNRI", "Nausea, headache"),
      sideEffect("I", "fluoxetine", "SSRI", "weight gain", "favorable_hom"),
      sideEffect("J", "lithium", "", "tremor", "no_call"),
  };
  const auto profiles = buildDrugProfiles(responses, effects);
  // Fluoxetine 4, Duloxetine 3 (C, D and its own), Lithium 2, Venlafaxine 1.
  ASSERT_EQ(namesOf(profiles), (Strings{"Fluoxetine", "Duloxetine", "Lithium", "Venlafaxine"}));

  const DrugProfile& fluoxetine = profiles[0];
  EXPECT_EQ(genesOf(fluoxetine.responseRows()), (Strings{"A", "B", "C"}));
  EXPECT_EQ(fluoxetine.classes(), Strings{"SSRI"});
  EXPECT_EQ(fluoxetine.better(), 1);
  EXPECT_EQ(fluoxetine.reduced(), 1);
  EXPECT_EQ(fluoxetine.mixed(), 1);
  // One better and one reduced cancel to 0.0. That is a real score, unlike lithium's empty one
  // below, and so the drug stays on the map.
  EXPECT_EQ(fluoxetine.responseScore(), 0.0);
  EXPECT_EQ(fluoxetine.riskScore(), 0.0);  // 0 copies count, flag nothing
  EXPECT_TRUE(fluoxetine.flaggedSideEffects().empty());
  EXPECT_TRUE(fluoxetine.onMap());

  const DrugProfile& duloxetine = profiles[1];
  // In side-effect rows the class text is split at the comma, so duloxetine belongs to both
  // classes and collects C and D.
  EXPECT_EQ(duloxetine.classes(), (Strings{"SSRI", "SNRI"}));
  EXPECT_EQ(genesOf(duloxetine.responseRows()), (Strings{"C", "D"}));
  EXPECT_EQ(duloxetine.flaggedSideEffects(), (Strings{"Nausea", "headache"}));
  EXPECT_EQ(duloxetine.riskScore(), 1.0);

  const DrugProfile& lithium = profiles[2];
  EXPECT_EQ(lithium.responseCalled(), 0);
  // Its rows are no_call in both reports. They count towards the total of 2 but give no score,
  // which is kept apart from a score of 0.
  EXPECT_FALSE(lithium.responseScore());
  EXPECT_FALSE(lithium.riskScore());
  EXPECT_FALSE(lithium.onMap());

  // A class kept whole with a comma in it matches no class-wide rows.
  EXPECT_EQ(profiles[3].classes(), Strings{"SSRI, SNRI"});
  EXPECT_EQ(genesOf(profiles[3].responseRows()), Strings{"G"});
}

TEST(DrugRules, EqualTotalsGoByName) {
  std::vector<LegacyFinding> rows;
  for (int i = 0; i < 5; ++i) {
    // zeta goes in before alpha, so keeping the order of arrival would fail; with 5 rows each only
    // the name can put alpha first. omega comes last but leads with 6.
    rows.push_back(response("x", "zeta", "X"));
    rows.push_back(response("x", "alpha", "X"));
  }
  for (int i = 0; i < 6; ++i)
    rows.push_back(response("x", "omega", "X"));
  EXPECT_EQ(namesOf(buildDrugProfiles(rows, {})), (Strings{"Omega", "Alpha", "Zeta"}));
}

}  // namespace
}  // namespace ov
