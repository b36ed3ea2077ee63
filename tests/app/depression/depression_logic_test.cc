/*
 * Pins down how one genotype row is read and how lists of rows are filtered, grouped and totalled.
 * The first tests feed single rows and fix the response, the allele copies and the dose flag. The
 * later ones pass whole lists through the population filter and the class summary, whose counts
 * rest on the response read from the single rows. A change to how a zygosity is read therefore
 * shows up in both halves. The tests share no state, so their order does not matter.
 */
#include "app/legacy_reports/panels/depression_logic.h"

#include <gtest/gtest.h>

#include "tests/app/depression/rows.h"

namespace ov {
namespace {

using testing_rows::genesOf;
using testing_rows::row;
using Strings = std::vector<std::string>;

// The prediction decides between better, reduced and mixed for het rows, and its case matters:
// "Increased" gives better, "increased" stays mixed. An unfavorable_hom row is reduced even with
// "Increased" on it. Copies follow the zygosity alone, so a favorable_hemi row has 1 copy although
// its response is noData.
TEST(DepressionRules, ResponseAndCopiesByZygosity) {
  struct Case {
    std::string zygosity;
    std::string prediction;
    PredictedResponse response;
    std::optional<std::int64_t> copies;
  };
  const std::vector<Case> cases{
      {"favorable_hom", "", PredictedResponse::better, 2},
      {"het", "Increased", PredictedResponse::better, 1},
      {"het", "Decreased", PredictedResponse::reduced, 1},
      {"het", "increased", PredictedResponse::mixed, 1},
      {"het", "", PredictedResponse::mixed, 1},
      {"unfavorable_hom", "Increased", PredictedResponse::reduced, 0},
      {"favorable_hemi", "", PredictedResponse::noData, 1},
      {"unfavorable_hemi", "", PredictedResponse::noData, 0},
      {"no_call", "", PredictedResponse::noData, std::nullopt},
      {"odd", "", PredictedResponse::noData, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = row(c.zygosity, "heterozygotePrediction", c.prediction);
    EXPECT_EQ(predictedResponse(r), c.response) << c.zygosity << " " << c.prediction;
    EXPECT_EQ(responseAlleleCopies(r), c.copies) << c.zygosity;
  }
  EXPECT_EQ(toString(PredictedResponse::noData), "PredictedResponse.noData");
  EXPECT_EQ(toString(ClassLean::mixed), "ClassLean.mixed");
}

// "Dosage" does not contain "dose", so looking for that word alone would fail the first case. The
// capitalised entries show that case is ignored.
TEST(DepressionRules, DoseFindings) {
  for (const auto& [text, dose] :
       std::vector<std::pair<std::string, bool>>{{"Dosage", true},
                                                 {"Dose", true},
                                                 {"higher dose needed", true},
                                                 {"efficacy", false},
                                                 {"", false}}) {
    EXPECT_EQ(isDoseFinding(row("het", "efficacyDose", text)), dose) << text;
  }
}

TEST(DepressionRules, PopulationsAndTheirFilter) {
  const std::vector<LegacyFinding> rows{
      row(R"({"gene":"A","ethnicGroup":"Asian"})"),
      row(R"({"gene":"B","ethnicGroup":"European"})"),
      row(R"({"gene":"C","ethnicGroup":"European"})"),
      row(R"({"gene":"D","ethnicGroup":""})"),
      row(R"({"gene":"E","ethnicGroup":"Undefined"})"),
      row(R"({"gene":"F","ethnicGroup":" Undefined"})"),
      row(R"({"gene":"G","ethnicGroup":"undefined"})"),
      row(R"({"gene":"H"})"),
  };
  // European comes first with two rows. The other three have one row and keep the order of the
  // rows; sorting them by text would put " Undefined" with its leading space before Asian. Only
  // the exact "Undefined", an empty text and an absent field count as no population.
  EXPECT_EQ(studyPopulations(rows), (Strings{"European", "Asian", " Undefined", "undefined"}));
  EXPECT_EQ(studyPopulations({row(R"({"gene":"X"})")}), Strings{});
  EXPECT_EQ(genesOf(forPopulation(rows, std::nullopt)),
            (Strings{"A", "B", "C", "D", "E", "F", "G", "H"}));
  // Rows without a population (D, E, H) pass whichever one is chosen, which is why even an unknown
  // name leaves three rows.
  EXPECT_EQ(genesOf(forPopulation(rows, "European")), (Strings{"B", "C", "D", "E", "H"}));
  EXPECT_EQ(genesOf(forPopulation(rows, "Nowhere")), (Strings{"D", "E", "H"}));
}

// Keys are looked up by exact case. An unknown key such as "ssri" becomes its own label with an
// empty description, while "" and "N/A" share one entry for findings without a class.
TEST(DepressionRules, ClassTable) {
  struct Case {
    std::string key;
    std::string label;
    std::string description;
  };
  const std::vector<Case> cases{
      {"SSRI", "SSRIs",
       "Selective serotonin reuptake inhibitors, e.g. citalopram, sertraline, fluoxetine."},
      {"ssri", "ssri", ""},
      {"MAOI", "MAOI", ""},
      {"", "Other findings", "Findings not tied to one treatment class."},
      {"N/A", "Other findings", "Findings not tied to one treatment class."},
      {"triiodothyronine", "T3 (triiodothyronine)",
       "Thyroid hormone used to augment antidepressants."},
      {"light therapy", "Light therapy", "Bright-light exposure."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(treatmentClassInfo(c.key), (TreatmentClassInfo{c.label, c.description})) << c.key;
}

TEST(DepressionRules, ClassSummariesCountLeanAndSort) {
  const auto r = [](const char* klass, const char* zygosity, const char* prediction = "") {
    json::Json object{
        {"class", klass}, {"zygosity", zygosity}, {"heterozygotePrediction", prediction}};
    return LegacyFinding::fromJson(object);
  };
  // The classes are listed out of their expected order, so a summary that merely kept the order of
  // the rows would fail.
  const std::vector<LegacyFinding> rows{
      r("unread", "favorable_hemi"),
      r("unread", "no_call"),
      r("one", "het"),  // mixed only: strength 1
      r("", "favorable_hom"),
      r("N/A", "favorable_hom"),
      r("strong", "favorable_hom"),
      r("strong", "favorable_hom"),
      r("strong", "het", "Increased"),
      r("strong", "unfavorable_hom"),
      r("strong", "het"),
      r("strong", "het", "x"),
      r("strong", "no_call"),
      r("even", "favorable_hom"),
      r("even", "favorable_hom"),
      r("even", "unfavorable_hom"),
      r("even", "unfavorable_hom"),
  };
  const auto summaries = summarizeByClass(rows);
  Strings keys;
  for (const auto& s : summaries)
    keys.push_back(s.key());
  // strong 26, "" 11, N/A 11, one 1, even 4 -> by strength; the unreadable class last.
  EXPECT_EQ(keys, (Strings{"strong", "", "N/A", "even", "one", "unread"}));
  const auto& strong = summaries[0];
  // The counts run better, mixed, reduced, no data. Two favorable_hom rows and the "Increased" het
  // make 3 better; the het rows with no prediction and with "x" make 2 mixed. The strength of 26
  // fits 10 * |3 - 1| plus the 6 called rows.
  EXPECT_EQ(strong.counts(), (ResponseCounts{3, 2, 1, 1}));
  EXPECT_EQ(strong.called(), 6);
  EXPECT_EQ(strong.strength(), 26);
  EXPECT_EQ(strong.lean(), ClassLean::better);
  EXPECT_EQ(summaries[1].info().label, "Other findings");
  EXPECT_EQ(summaries[2].info().label, "Other findings");
  EXPECT_EQ(summaries[3].strength(), 4);
  // Two better against two reduced cancel out, so only the 4 called rows are left as strength and
  // the lean is mixed.
  EXPECT_EQ(summaries[3].lean(), ClassLean::mixed);
  EXPECT_EQ(summaries[4].lean(), ClassLean::mixed);
  // A class with nothing readable is kept with its findings rather than dropped; it merely counts
  // 0 called.
  EXPECT_EQ(summaries[5].called(), 0);
  EXPECT_EQ(summaries[5].strength(), 0);
  EXPECT_EQ(summaries[5].lean(), ClassLean::noData);
  EXPECT_EQ(summaries[5].findings().size(), 2u);
  // All 16 rows are counted across the classes: better is 3 from "strong", 2 from "even" and 1
  // each from "" and "N/A".
  EXPECT_EQ(responseCountsOf(rows), (ResponseCounts{7, 3, 3, 3}));
  EXPECT_TRUE(summarizeByClass({}).empty());
}

TEST(DepressionRules, SearchFields) {
  const auto r = row(R"({"gene":"HTR2A","rsid":"rs1*","genotype":"AG","zygosity":"het",
      "heterozygotePrediction":"Decreased","variant":"v","treatment":"citalopram","class":"SSRI",
      "ethnicGroup":"European","publicationHighlight":"p","efficacyDose":"Dose"})");
  // The class goes in as its raw key, its label and its description, so a search for any of them
  // finds the row. Words for the response follow, and "dose" is added for a dose finding.
  EXPECT_EQ(depressionSearchFields(r),
            (Strings{"HTR2A", "rs1*", "AG", "v", "citalopram", "SSRI", "SSRIs",
                     // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one entry, split
                     "Selective serotonin reuptake inhibitors, e.g. citalopram, sertraline, "
                     "fluoxetine.",
                     "European", "p", "reduced response decreased", "dose"}));
  // This row is no dose finding, so the response words are the last entry and no empty one follows
  // them.
  EXPECT_EQ(depressionSearchFields(row(R"({"zygosity":"no_call"})")).back(), "no data not read");
}

}  // namespace
}  // namespace ov
