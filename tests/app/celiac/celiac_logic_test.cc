/*
 * Checks the rules that lead from HLA rows to a celiac risk group: the five-digit haplotype code,
 * the lookup of that code among the study groups, and the notes, figures and search fields around
 * it. celiac() builds a report from short row lists, and keyTags() adds the four rows that must be
 * read before a group can be set. Tests that expect a group therefore start from keyTags() and put
 * the code and the groups into the extra fields. The rules are called on a finished report or on
 * plain values, so the tests share no state.
 */
#include "app/legacy_reports/panels/celiac_logic.h"

#include <gtest/gtest.h>

#include "platform/json/type_error.h"

namespace ov {
namespace {

using json::Json;

// A celiac report with HLA rows {rsid, zygosity} and the given extra fields.
LegacyReport celiac(const std::vector<std::pair<std::string, std::string>>& hla,
                    const Json& extra = Json::object(), const Json& genes = Json::array()) {
  // The report has both sections even when one is empty, and the genotype is the same in each HLA
  // row because the rules tested here go by zygosity.
  Json rows = Json::array();
  for (const auto& [rsid, zygosity] : hla)
    rows.push_back({{"rsid", rsid}, {"zygosity", zygosity}, {"genotype", "AG"}});
  return LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema},
       {"panel", "celiac"},
       {"summary", {{"extra", extra}}},
       {"sections", Json::array({Json{{"id", "hla"}, {"rows", rows}},
                                 Json{{"id", "genes"}, {"rows", genes}}})}});
}

// The four key tags read as typical, plus the given rows first (the first row of an rsid counts).
std::vector<std::pair<std::string, std::string>> keyTags(
    std::vector<std::pair<std::string, std::string>> first = {}) {
  for (const char* rsid : {"rs2187668", "rs7454108", "rs2395182", "rs7775228"})
    first.emplace_back(rsid, "favorable_hom");
  return first;
}

// The prevalence is fixed, since the tests that use this helper never check it.
Json group(const std::string& name, int rank, double antibody,
           const std::vector<std::string>& codes) {
  return {{"group", name},
          {"rank", rank},
          {"prevalencePct", 1.5},
          {"antibodyPct", antibody},
          {"codes", codes}};
}

TEST(CeliacRules, HaplotypeCodeFromTheRowsOrTheStoredCode) {
  // From left to right the digits of a code give the copies of DQ2.2, DQ4, DQ2.5, DQ7 and DQ8.
  struct Case {
    std::vector<std::pair<std::string, std::string>> hla;
    Json stored;
    std::string code;
  };
  // DQ2.2 needs both of its tags and takes the smaller count: one and two copies give 1, two and
  // two give 2, and a single tag gives 0. In the long case the no_call row leaves the DQ8 digit at
  // 0. A stored code wins over the rows only if it has five digits from 0 to 2, so "1010" and
  // "10300" fall back to the rows and give 00100.
  const std::vector<Case> cases{
      {{{"rs2395182", "het"}, {"rs7775228", "unfavorable_hom"}}, nullptr, "10000"},
      {{{"rs2395182", "unfavorable_hom"}, {"rs7775228", "unfavorable_hom"}}, nullptr, "20000"},
      {{{"rs2395182", "unfavorable_hom"}}, nullptr, "00000"},
      {{{"rs7775228", "het"}}, nullptr, "00000"},
      {{{"rs4713586", "het"},
        {"rs2187668", "unfavorable_hom"},
        {"rs4639334", "het"},
        {"rs7454108", "no_call"}},
       nullptr,
       "01210"},
      // The first row of an rsid counts; "*" is not part of the rsid.
      {{{"rs7454108*", "het"}, {"rs7454108", "unfavorable_hom"}}, nullptr, "00001"},
      {{{"rs2187668", "het"}}, "10100", "10100"},
      {{{"rs2187668", "het"}}, "1010", "00100"},
      {{{"rs2187668", "het"}}, "10300", "00100"},
      {{}, nullptr, "00000"},
  };
  for (const auto& c : cases) {
    Json extra = Json::object();
    // A null means that the report has no stored code at all, so the field is left out instead of
    // being written as null.
    if (!c.stored.is_null())
      extra["haplotypeCode"] = c.stored;
    EXPECT_EQ(haplotypeCode(celiac(c.hla, extra)), c.code) << c.code;
  }
}

TEST(CeliacRules, GroupAssignment) {
  // Two names begin with "DQ2.2/other"; the cases below expect the one with rank 3, not the one
  // with rank 4.
  const Json groups = Json::array({
      group("DQ2.5 high", 1, 18, {"00200", "00100"}),
      group("DQ2.2/other risk types", 3, 2.3, {"20000"}),
      group("DQ2.2/other second", 4, 2, {}),
      group("DQ2/DQ8 Negative", 5, 0.4, {"00000"}),
  });
  struct Case {
    std::string name;
    std::string code;
    std::optional<std::string> group;
    std::optional<std::string> note;
  };
  const std::string dq4 =
      "A DQ4 marker was found; DQ4 doesn't affect celiac risk, so it was left out.";
  const std::string notCovered = "This combination of markers isn't covered by the study groups.";
  // A listed code is used as it stands. Otherwise the DQ4 digit is cleared and the code looked up
  // again: 01100 becomes 00100. If that fails too, DQ2.2 with another risk type goes to the
  // "DQ2.2/other" group. 11000 gets no group, because without DQ4 only DQ2.2 is left and 10000
  // isn't listed.
  const std::vector<Case> cases{
      {"stored code found", "00100", "DQ2.5 high", std::nullopt},
      {"DQ4 left out", "01100", "DQ2.5 high", dq4},
      {"DQ2.2 and DQ7", "10010", "DQ2.2/other risk types",
       "DQ2.2 together with another risk type."},
      {"DQ2.2 and DQ8", "10001", "DQ2.2/other risk types",
       "DQ2.2 together with another risk type."},
      {"DQ2.2 and DQ4 only", "11000", std::nullopt, notCovered},
      {"no DQ2.2", "00010", std::nullopt, notCovered},
  };
  for (const auto& c : cases) {
    const auto call =
        celiacGroup(celiac(keyTags(), {{"interpretation", groups}, {"haplotypeCode", c.code}}));
    // Turns a missing group into nullopt, so the name is read only when there is a group.
    EXPECT_EQ(call.group ? std::optional(call.group->group) : std::nullopt, c.group) << c.name;
    EXPECT_EQ(call.note, c.note) << c.name;
  }
  // Without a "DQ2.2/other" group the combination is not covered.
  const auto none =
      celiacGroup(celiac(keyTags(), {{"interpretation", Json::array({group("A", 1, 1, {"00100"})})},
                                     {"haplotypeCode", "10010"}}));
  EXPECT_FALSE(none.group);
  EXPECT_EQ(none.note, notCovered);
}

TEST(CeliacRules, UnreadKeyTagsSetNoGroupWhateverTheStoredCode) {
  // The stored code and the older group both point to A, so only the unread tag can keep the group
  // from being set.
  const Json extra{{"interpretation", Json::array({group("A", 1, 5, {"00100"})})},
                   {"haplotypeCode", "00100"},
                   {"legacyGroup", "A"}};
  // The no_call row stands before the typical row that keyTags() adds for the same rsid, and the
  // first one counts.
  const auto call = celiacGroup(celiac(keyTags({{"rs7775228", "no_call"}}), extra));
  EXPECT_FALSE(call.group);
  EXPECT_EQ(call.legacyGroup, "A");
  EXPECT_EQ(call.note,
            "The main celiac markers (DQ2.5, DQ2.2 or DQ8) couldn't all be read from your data, so "
            "your group can't be set.");
  // With no group set there is nothing to compare, so the older group "A" doesn't count as
  // different.
  EXPECT_FALSE(call.differsFromOriginal());
  // Only three of the four key tags are given; a missing row counts as unread.
  EXPECT_FALSE(
      keyTagsRead(celiac({{"rs2187668", "het"}, {"rs7454108", "het"}, {"rs2395182", "het"}})));
  // A hemizygous reading counts as unread, while two variant copies under a starred rsid count as
  // read.
  EXPECT_FALSE(keyTagsRead(celiac(keyTags({{"rs2187668", "favorable_hemi"}}))));
  EXPECT_TRUE(keyTagsRead(celiac(keyTags({{"rs2187668*", "unfavorable_hom"}}))));
}

TEST(CeliacRules, DiffersFromTheOriginalGroup) {
  const Json groups = Json::array({group("A", 1, 5, {"00100"})});
  // Passing null leaves legacyGroup out of the report.
  const auto with = [&](const Json& legacy) {
    Json extra{{"interpretation", groups}, {"haplotypeCode", "00100"}};
    if (!legacy.is_null())
      extra["legacyGroup"] = legacy;
    return celiacGroup(celiac(keyTags(), extra));
  };
  // A group that is set now differs from an older report that had none.
  EXPECT_TRUE(with(nullptr).differsFromOriginal());
  EXPECT_FALSE(with(nullptr).legacyGroup);
  EXPECT_FALSE(with("A").differsFromOriginal());
  EXPECT_TRUE(with("B").differsFromOriginal());
  // A number is accepted as the older group and read as text.
  EXPECT_EQ(with(3).legacyGroup, "3");
}

TEST(CeliacRules, InterpretationSortsAndChecksItsShape) {
  const auto groups = interpretation(
      celiac({}, {{"interpretation",
                   Json::array({Json{{"group", "B"},
                                     {"rank", 2.9},
                                     {"prevalencePct", 1},
                                     {"antibodyPct", 0.5},
                                     {"codes", Json::array({"00100", 10})}},
                                Json{{"rank", 1}, {"prevalencePct", 2.5}, {"antibodyPct", 3}}})}}));
  // The groups come back sorted by rank, so the second one given is first here. Its missing name
  // reads "null" and its missing codes give an empty list. In the other, rank 2.9 is cut to 2, not
  // rounded to 3, and the numeric code 10 becomes text.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].group, "null");
  EXPECT_TRUE(groups[0].codes.empty());
  EXPECT_EQ(groups[1].rank, 2);
  EXPECT_EQ(groups[1].codes, (std::vector<std::string>{"00100", "10"}));
  // A report without groups gives an empty list and doesn't throw.
  EXPECT_TRUE(interpretation(celiac({})).empty());

  // The bad shapes are text in place of the list, an entry that is no object, a rank given as
  // text, and a missing antibodyPct.
  for (const Json& bad :
       {Json("x"), Json::array({1}),
        Json::array(
            {Json{{"group", "A"}, {"rank", "1"}, {"prevalencePct", 1}, {"antibodyPct", 1}}}),
        Json::array({Json{{"group", "A"}, {"rank", 1}, {"prevalencePct", 1}}})})
    EXPECT_THROW(interpretation(celiac({}, {{"interpretation", bad}})), json::TypeError) << bad;
}

TEST(CeliacRules, NegativeInAnyCase) {
  // Case doesn't matter, but the whole word has to be there: "neg" is not enough.
  for (const auto& [name, negative] :
       std::vector<std::pair<std::string, bool>>{{"DQ2/DQ8 NEGATIVE", true},
                                                 {"negative", true},
                                                 {"DQ2/DQ8 Negative", true},
                                                 {"DQ2.5", false},
                                                 {"neg", false}})
    EXPECT_EQ(CeliacGroup{.group = name}.isNegative(), negative) << name;
}

TEST(CeliacRules, PerThousand) {
  // The percentage times ten. From 1 up the result is rounded to a whole number, with halves going
  // up: 0.25 gives 2.5 and then 3. Below 1 it keeps one decimal, so 0.05 gives 0.5 and zero reads
  // "0.0".
  for (const auto& [percent, text] :
       std::vector<std::pair<double, std::string>>{{1, "about 10 in 1,000"},
                                                   {0.62, "about 6 in 1,000"},
                                                   {0.05, "about 0.5 in 1,000"},
                                                   {0.04, "about 0.4 in 1,000"},
                                                   {2.5, "about 25 in 1,000"},
                                                   {0.3, "about 3 in 1,000"},
                                                   {2.34, "about 23 in 1,000"},
                                                   {0.25, "about 3 in 1,000"},
                                                   {0, "about 0.0 in 1,000"}})
    EXPECT_EQ(perThousand(percent), text) << percent;
}

TEST(CeliacRules, TypesTagsAndSearchFields) {
  const auto report = celiac({}, {{"haplotypeCode", "01210"}});
  // The types come in an order of their own, not that of the digits: in 01210 DQ2.5 is the third
  // digit, DQ7 the fourth and DQ4 the second. Types with no copies are listed too.
  const std::vector<std::pair<DqType, int>> expected{
      {DqType::dq25, 2}, {DqType::dq22, 0}, {DqType::dq8, 0}, {DqType::dq7, 1}, {DqType::dq4, 1}};
  EXPECT_EQ(typesFound(report), expected);
  EXPECT_EQ(dqLabel(DqType::dq25), "DQ2.5");
  EXPECT_EQ(toString(DqType::dq22), "DqType.dq22");

  const auto tag = LegacyFinding::fromJson(
      {{"rsid", "rs7454108*"}, {"gene", "HLA-DQB1"}, {"genotype", "CT"}, {"haplotype", "DQ8 tag"}});
  // The star is ignored when the type is looked up, but the search fields below keep the rsid as
  // written. The missing model stays as an empty field, and the type's label is added at the end.
  EXPECT_EQ(tagTypeOf(tag), DqType::dq8);
  EXPECT_EQ(celiacSearchFields(tag),
            (std::vector<std::string>{"rs7454108*", "HLA-DQB1", "CT", "DQ8 tag", "", "DQ8"}));
  const auto gene =
      LegacyFinding::fromJson({{"rsid", "rs1"}, {"gene", "IL2"}, {"model", "Additive"}});
  EXPECT_FALSE(tagTypeOf(gene));
  // Without a type no label is added, which leaves five fields.
  EXPECT_EQ(celiacSearchFields(gene), (std::vector<std::string>{"rs1", "IL2", "", "", "Additive"}));

  // One row in each section, to show that hlaRows() and geneRows() don't mix them.
  const auto rows =
      celiac({{"rs1", "het"}}, Json::object(), Json::array({Json{{"rsid", "rs9"}, {"gene", "G"}}}));
  ASSERT_EQ(hlaRows(rows).size(), 1u);
  ASSERT_EQ(geneRows(rows).size(), 1u);
  EXPECT_EQ(geneRows(rows)[0].gene, "G");
}

}  // namespace
}  // namespace ov
