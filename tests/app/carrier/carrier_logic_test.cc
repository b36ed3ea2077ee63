/*
 * Pins the rules that turn report rows into carrier conditions, drug topics and inheritance
 * chances. Small helpers build the JSON, and whole reports pass through LegacyReport::fromJson
 * before conditionsOf or drugTopicsOf groups their rows by topic. The tables then fix how a
 * group's zygosities decide its status and how the groups are sorted. The number of copies found
 * is also the kind of input that childChances takes for each parent.
 */
#include "app/legacy_reports/panels/carrier_logic.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;
using Strings = std::vector<std::string>;

// A row of a topic: {topic, zygosity, gene}; a null topic leaves the field out.
Json row(const Json& topic, const std::string& zygosity, const std::string& gene = "G") {
  // The genotype stays "AG" for every zygosity, even the homozygous ones, so the expected results
  // depend on the zygosity field alone.
  Json r{{"rsid", "rs1"}, {"gene", gene}, {"genotype", "AG"}, {"zygosity", zygosity}};
  if (!topic.is_null())
    r["topic"] = topic;
  return r;
}

// Sections come as a list of pairs, not a map, so the same id can appear twice, as the grouping
// test needs.
LegacyReport report(const std::vector<std::pair<std::string, Json>>& sections) {
  Json list = Json::array();
  for (const auto& [id, rows] : sections)
    list.push_back({{"id", id}, {"rows", rows}});
  return LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema}, {"panel", "carrier"}, {"sections", list}});
}

Strings topicsOf(const std::vector<Condition>& conditions) {
  Strings topics;
  for (const auto& c : conditions)
    topics.push_back(c.topic());
  return topics;
}

TEST(CarrierRules, ConditionsGroupByTopicAcrossSections) {
  // Each function reads only its own kind of section: a drug row makes no condition and a carrier
  // row no drug topic.
  EXPECT_TRUE(conditionsOf(report({{"drug", Json::array({row("X", "het")})}})).empty());
  EXPECT_TRUE(drugTopicsOf(report({{"carrier", Json::array({row("X", "het")})}})).empty());

  // The "CF" row in the section "other" is left out, so that group counts 2 rows and not 3. "CF "
  // and "cf" come last because they hold nothing but no_call rows, while the other groups each
  // have a het.
  const auto conditions = conditionsOf(report({
      {"carrier",
       Json::array({row("CF", "favorable_hom", "  CTFR "), row("Tay", "het"),
                    row(nullptr, "no_call"), row("cf", "no_call"), row("CF ", "no_call")})},
      {"other", Json::array({row("CF", "het")})},
      {"carrier", Json::array({row("CF", "het", "ctfr"), row(nullptr, "het")})},
  }));
  // CF has two sections' rows; "cf" and "CF " stay apart; a missing topic is "".
  EXPECT_EQ(topicsOf(conditions), (Strings{"", "CF", "Tay", "CF ", "cf"}));
  const Condition& cf = conditions[1];
  // The gene comes from the first row, "  CTFR ", trimmed and respelled. The rows themselves keep
  // their raw text, as the second one shows.
  EXPECT_EQ(cf.gene(), "CFTR");
  EXPECT_EQ(cf.total(), 2);
  EXPECT_EQ(cf.rows()[1].gene, "ctfr");
  // Only the upper-case misspelling is replaced; the lower-case one is just trimmed.
  EXPECT_EQ(displayGene(" ctfr "), "ctfr");
  EXPECT_EQ(displayGene("TPMP"), "TPMT");
  // The rows without a topic are one no_call and one het. Only the het counts as read, and it
  // alone makes the group a carrier.
  EXPECT_EQ(conditions[0].status(), CarrierStatus::carrier);
  EXPECT_EQ(conditions[0].read(), 1);
}

TEST(CarrierRules, ConditionStatus) {
  struct Case {
    std::vector<std::string> zygosities;
    CarrierStatus status;
    std::int64_t read;
    int copies;
  };
  // One unfavorable_hom decides for twoCopies, and copies stop at 2 even with a het beside it. Two
  // het rows also give 2 copies but have a status of their own. Rows with no_call, a hemi value or
  // an unknown word do not count as read, and a group without any read row is notTested.
  const std::vector<Case> cases{
      {{"unfavorable_hom", "het"}, CarrierStatus::twoCopies, 2, 2},
      {{"het", "het", "favorable_hom"}, CarrierStatus::twoVariants, 3, 2},
      {{"no_call", "het", "no_call"}, CarrierStatus::carrier, 1, 1},
      {{"favorable_hom", "no_call"}, CarrierStatus::notDetected, 1, 0},
      {{"no_call", "no_call"}, CarrierStatus::notTested, 0, 0},
      {{"favorable_hemi", "unfavorable_hemi", "odd"}, CarrierStatus::notTested, 0, 0},
  };
  for (const auto& c : cases) {
    Json rows = Json::array();
    for (const auto& z : c.zygosities)
      rows.push_back(row("T", z));
    const auto conditions = conditionsOf(report({{"carrier", rows}}));
    // All rows share the topic "T", so they must fall into one group, and conditions[0] is then
    // there to read.
    ASSERT_EQ(conditions.size(), 1u);
    const Condition& condition = conditions[0];
    EXPECT_EQ(condition.status(), c.status) << c.zygosities[0];
    EXPECT_EQ(condition.read(), c.read) << c.zygosities[0];
    EXPECT_EQ(condition.copiesForInheritance(), c.copies) << c.zygosities[0];
    EXPECT_EQ(condition.positive(), c.copies > 0) << c.zygosities[0];
  }
}

TEST(CarrierRules, ConditionsSortByStatusThenCodeUnits) {
  // Two copies come first, then the carriers, then the untested. The last two carriers tell the
  // orders apart: UTF-8 bytes would put EF before F0, but as UTF-16 units D83D comes before FF21.
  const auto conditions = conditionsOf(report({{"carrier", Json::array({
                                                               row("C", "no_call"),
                                                               row("A", "het"),
                                                               row("B", "unfavorable_hom"),
                                                               row("b", "het"),
                                                               row("Zed", "het"),
                                                               row("\xF0\x9F\x98\x80", "het"),
                                                               row("\xEF\xBC\xA1", "het"),
                                                           })}}));
  // Upper case before lower case; U+1F600 before U+FF21 in UTF-16.
  EXPECT_EQ(topicsOf(conditions),
            (Strings{"B", "A", "Zed", "b", "\xF0\x9F\x98\x80", "\xEF\xBC\xA1", "C"}));
}

TEST(CarrierRules, DrugTopics) {
  // One het is enough for mayDiffer even beside a no_call, as for Clopidogrel. That status sorts
  // first, then typical, then notTested, and names are alphabetical within each, so Codeine comes
  // after Warfarin.
  const auto topics = drugTopicsOf(report({{"drug", Json::array({
                                                        row("Warfarin", "favorable_hom"),
                                                        row("Warfarin", "favorable_hom"),
                                                        row("Clopidogrel", "no_call"),
                                                        row("Clopidogrel", "het"),
                                                        row("Codeine", "no_call"),
                                                        row("Caffeine Metabolism", "het"),
                                                        row("Abacavir", "unfavorable_hom"),
                                                    })}}));
  Strings names;
  for (const auto& t : topics)
    names.push_back(t.topic());
  EXPECT_EQ(names,
            (Strings{"Abacavir", "Caffeine Metabolism", "Clopidogrel", "Warfarin", "Codeine"}));
  EXPECT_EQ(topics[1].status(), DrugStatus::mayDiffer);
  EXPECT_TRUE(topics[1].otherTrait());
  EXPECT_FALSE(topics[2].otherTrait());
  EXPECT_EQ(topics[2].status(), DrugStatus::mayDiffer);
  EXPECT_EQ(topics[3].status(), DrugStatus::typical);
  EXPECT_EQ(topics[4].status(), DrugStatus::notTested);
  // Other traits are recognised by the topic name alone, with no rows needed, and the match is
  // case-sensitive.
  for (const std::string trait :
       {"Alcohol Consumption, Smoking and Risk of Esophageal Cancer", "Heroin Addiction"})
    EXPECT_TRUE(DrugTopic(trait, {}).otherTrait()) << trait;
  EXPECT_FALSE(DrugTopic("caffeine metabolism", {}).otherTrait());
}

TEST(CarrierRules, ChildChances) {
  struct Case {
    int person;
    int partner;
    double affected, carrier, neither;
  };
  // A parent with n copies passes one on with chance n/2. For 1 and 1 the child is affected with
  // 0.5 * 0.5 = 0.25, gets neither with 0.25 and is a carrier in the remaining 0.5. With 2 and 1
  // one copy is certain, so neither is 0.
  const std::vector<Case> cases{
      {1, 0, 0, 0.5, 0.5}, {1, 1, 0.25, 0.5, 0.25}, {1, 2, 0.5, 0.5, 0},
      {2, 0, 0, 1, 0},     {2, 1, 0.5, 0.5, 0},     {2, 2, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const ChildChances chances = childChances(c.person, c.partner);
    EXPECT_DOUBLE_EQ(chances.affected, c.affected) << c.person << c.partner;
    EXPECT_DOUBLE_EQ(chances.carrier, c.carrier) << c.person << c.partner;
    EXPECT_DOUBLE_EQ(chances.neither, c.neither) << c.person << c.partner;
  }
}

TEST(CarrierRules, SearchFieldsHoldBothSpellingsAndTheTopic) {
  // The raw gene, with its leading space, and the corrected one are both listed, so a search finds
  // the row under either spelling.
  const auto r = LegacyFinding::fromJson(row("Cystic fibrosis", "het", " CTFR"));
  EXPECT_EQ(carrierSearchFields(r), (Strings{"rs1", " CTFR", "CFTR", "AG", "Cystic fibrosis"}));
  // A hemizygous call has no copy count here, which differs from a count of zero.
  EXPECT_EQ(variantCopies(LegacyFinding::fromJson(row("T", "favorable_hemi"))), std::nullopt);
  EXPECT_EQ(variantCopies(LegacyFinding::fromJson(row("T", "unfavorable_hom"))), 2);
}

}  // namespace
}  // namespace ov
