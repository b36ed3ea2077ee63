/*
 * Checks the rules that turn genotype rows into secretor and Lewis calls, a milk group, topics,
 * study links and risk counts, all without a window. Small builders write each row as JSON and
 * parse it with LegacyFinding::fromJson, so a rule sees parsed rows rather than hand-filled
 * structs. Most tests run a local table of cases through one function, and SCOPED_TRACE names the
 * case that failed. The calls form a chain: secretorStatus and lewisStatus read the rows, and
 * milkGroupFor joins their two results into a group or null. The tests share no mutable state and
 * can run in any order.
 */
#include "app/legacy_reports/panels/lactation_logic.h"

#include <gtest/gtest.h>

#include "platform/settings/installation_settings.h"

namespace ov::lactation {
namespace {

using json::Json;

// The extra object is merged last, so a key in it adds a field or replaces one set from the named
// arguments. Alleles and publication text are absent from the JSON unless passed this way.
LegacyFinding row(const std::string& rsid, const std::string& gene, const std::string& genotype,
                  const std::string& zygosity = "het", const Json& more = Json::object()) {
  Json raw{{"rsid", rsid}, {"gene", gene}, {"genotype", genotype}, {"zygosity", zygosity}};
  raw.update(more);
  return LegacyFinding::fromJson(raw);
}

// The zygosity stays "het" even for a genotype such as AA. The secretor cases therefore show that
// the call rests on the genotype letters and not on the zygosity word.
LegacyFinding fut2(const std::string& rsid, const std::string& genotype) {
  return row(rsid, "FUT2", genotype);
}

// An empty allele argument leaves its key out of the JSON instead of storing an empty string,
// which is how the cases below describe a row with one known allele or none.
LegacyFinding fut3(const std::string& rsid, const std::string& genotype,
                   const std::string& expected, const std::string& variant) {
  Json alleles = Json::object();
  if (!expected.empty())
    alleles["expectedAllele"] = expected;
  if (!variant.empty())
    alleles["variantAllele"] = variant;
  return row(rsid, "FUT3", genotype, "het", alleles);
}

// The genotype is AG whatever the zygosity, so only the zygosity word can change a result. A
// "no_call" row still carries AG and must count as untested.
LegacyFinding zygous(const std::string& rsid, const std::string& gene,
                     const std::string& zygosity) {
  return row(rsid, gene, "AG", zygosity);
}

// A readable rs601338 decides first: AA gives a non-secretor whatever rs1047781 says, while GG and
// AG need rs1047781 to tell the outcomes apart. Without it, TT at rs1047781 or a linked marker
// gives an estimate.
TEST(LactationRules, SecretorCalls) {
  struct Case {
    const char* name;
    LactationRows rows;
    SecretorStatus status;
    // Expected true just where rs601338 gave no readable genotype and another marker settled the
    // status. An unknown status is not an estimate, so it stays false.
    bool estimated;
    std::string explanation;
  };
  // The same sentence serves both outcomes of the linked markers: rs602662 AA gives a non-secretor
  // and rs602662 GA a secretor.
  const std::string linked =
      "Estimated from FUT2 markers linked to the non-secretor variant (rs601338 was not read).";
  // The odd spellings are deliberate inputs. "gg" and " GA " must be read after folding case and
  // trimming, and the text then quotes GA in its given letter order. "--", "N/A", "A" and "AGT"
  // count as unread because a genotype needs exactly two letters. The rs602662 row is found
  // without a gene, and "rs492602*" without its asterisk. A lone AT at rs1047781 settles nothing,
  // so that case ends as unknown.
  const std::vector<Case> cases{
      {"W143X AA wins over A385T TT",
       {fut2("rs601338", "AA"), fut2("rs1047781", "TT")},
       SecretorStatus::nonSecretor,
       false,
       "Two copies of the FUT2 W143X variant (rs601338 AA)."},
      {"W143X AA with A385T unread",
       {fut2("rs601338", "AA"), fut2("rs1047781", "--")},
       SecretorStatus::nonSecretor,
       false,
       "Two copies of the FUT2 W143X variant (rs601338 AA)."},
      {"GG with AT",
       {fut2("rs601338", "GG"), fut2("rs1047781", "AT")},
       SecretorStatus::secretor,
       false,
       "Both FUT2 copies work (rs601338 GG)."},
      {"GG with TT",
       {fut2("rs601338", "gg"), fut2("rs1047781", "TT")},
       SecretorStatus::weakSecretor,
       false,
       "Two copies of FUT2 A385T (rs1047781 TT), a partly active enzyme."},
      {"AG with AT",
       {fut2("rs601338", "AG"), fut2("rs1047781", "AT")},
       SecretorStatus::uncertain,
       false,
       "One copy each of W143X and A385T. If they sit on different copies of FUT2 you are a weak "
       "secretor; on the same copy, a secretor."},
      {"GA with A385T absent",
       {fut2("rs601338", " GA ")},
       SecretorStatus::secretor,
       false,
       "One working FUT2 copy (rs601338 GA) is enough to be a secretor."},
      {"rs601338 absent, TT",
       {fut2("rs1047781", "TT")},
       SecretorStatus::weakSecretor,
       true,
       "Two copies of FUT2 A385T (rs1047781 TT); rs601338 was not read."},
      {"rs601338 unreadable, rs602662 AA",
       {fut2("rs601338", "N/A"), row("rs602662", "", "AA")},
       SecretorStatus::nonSecretor,
       true,
       linked},
      {"rs601338 absent, rs492602 GG",
       {fut2("rs492602*", "GG")},
       SecretorStatus::nonSecretor,
       true,
       linked},
      {"rs601338 absent, linked markers unreadable, A385T AT",
       {fut2("rs602662", "A"), fut2("rs492602", "AGT"), fut2("rs1047781", "AT")},
       SecretorStatus::unknown,
       false,
       "None of the FUT2 secretor markers could be read from your data."},
      {"rs601338 absent, rs602662 GA",
       {fut2("rs602662", "GA")},
       SecretorStatus::secretor,
       true,
       linked},
      {"no rows",
       {},
       SecretorStatus::unknown,
       false,
       "None of the FUT2 secretor markers could be read from your data."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SecretorCall call = secretorStatus(c.rows);
    EXPECT_EQ(call.status, c.status);
    EXPECT_EQ(call.estimated, c.estimated);
    // The full sentence is compared, so a change of wording in the rules has to be made here too.
    EXPECT_EQ(call.explanation, c.explanation);
  }
}

// One row per case lets the status reveal the number of inactivating copies: two give negative,
// one or none positive, and an unread row unknown. Genotype tt with variant T counts 2. With only
// the expected allele C known, CT has one letter that is not C and counts 1, while CC counts 0.
TEST(LactationRules, InactivatingCopiesOfFut3Rows) {
  struct Case {
    const char* name;
    LegacyFinding row;
    LewisStatus status;
    std::string explanation;
  };
  const std::vector<Case> cases{
      {"variant T, genotype tt: 2", fut3("rs1", "tt", "G", "T"), LewisStatus::negative,
       "Two copies of an inactivating FUT3 variant (rs1)."},
      {"no variant allele, expected C, CT: 1", fut3("rs2", "CT", "C", ""), LewisStatus::positive,
       "One inactivating FUT3 variant (rs2); the other copy works."},
      {"expected only, genotype CC: 0", fut3("rs3", "CC", "C", ""), LewisStatus::positive,
       "No inactivating FUT3 variants found."},
      {"both alleles empty: not read", fut3("rs4", "CT", "", ""), LewisStatus::unknown,
       "None of the FUT3 markers could be read from your data."},
      {"alleles longer than one letter: not read", fut3("rs5", "CT", "CC", "TT"),
       LewisStatus::unknown, "None of the FUT3 markers could be read from your data."},
      {"genotype with a dash: not read", fut3("rs6", "C-", "C", "T"), LewisStatus::unknown,
       "None of the FUT3 markers could be read from your data."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LewisCall call = lewisStatus({c.row});
    EXPECT_EQ(call.status, c.status);
    EXPECT_EQ(call.explanation, c.explanation);
    // With a single row there is never a call made beside an unread row, so nothing here is an
    // estimate.
    EXPECT_FALSE(call.estimated);
  }
}

// Copies are judged per row and not just added up. One row with two copies is negative, but two
// rows with one copy each are uncertain: TG with variant G and GA with variant A also make two,
// yet both may sit on the same copy of the gene.
TEST(LactationRules, LewisCallsOverSeveralRows) {
  struct Case {
    const char* name;
    LactationRows rows;
    LewisStatus status;
    // True when a positive or negative call was made while some FUT3 row stayed unread. The
    // uncertain case has an unread row too, rs22, and still expects false.
    bool estimated;
    std::string explanation;
  };
  // The explanation names just the rows behind the call, so rs30 with its one copy is left out
  // beside rs31 with two. Asterisks are dropped from the names. A FUT2 row neither adds copies nor
  // counts as an unread marker.
  const std::vector<Case> cases{
      {"one of three read, 1 copy",
       {fut3("rs10", "N/A", "T", "G"), fut3("rs11", "TG", "T", "G"), fut3("rs12", "", "G", "A")},
       LewisStatus::positive,
       true,
       "One inactivating FUT3 variant (rs11); the other copy works."},
      {"two rows of one copy, a third unread",
       {fut3("rs20", "TG", "T", "G"), fut3("rs21*", "GA", "G", "A"), fut3("rs22", "N/A", "T", "A")},
       LewisStatus::uncertain,
       false,
       "One copy each of inactivating FUT3 variants at rs20 and rs21. Lewis-negative only if they "
       "sit on different copies of the gene."},
      {"two copies and one copy name only the two-copy row",
       {fut3("rs30", "TG", "T", "G"), fut3("rs31", "AA", "G", "A")},
       LewisStatus::negative,
       false,
       "Two copies of an inactivating FUT3 variant (rs31)."},
      {"two rows of two copies",
       {fut3("rs40", "GG", "T", "G"), fut3("rs41", "AA", "G", "A"), fut3("rs42", "", "G", "A")},
       LewisStatus::negative,
       true,
       "Two copies of an inactivating FUT3 variant (rs40, rs41)."},
      {"gene matched case-blind, other genes ignored",
       {row("rs50", " fut3 ", "TT", "het", {{"variantAllele", "T"}}), fut2("rs601338", "AA")},
       LewisStatus::negative,
       false,
       "Two copies of an inactivating FUT3 variant (rs50)."},
      {"no FUT3 row",
       {fut2("rs601338", "AA")},
       LewisStatus::unknown,
       false,
       "None of the FUT3 markers could be read from your data."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LewisCall call = lewisStatus(c.rows);
    EXPECT_EQ(call.status, c.status);
    EXPECT_EQ(call.estimated, c.estimated);
    EXPECT_EQ(call.explanation, c.explanation);
  }
}

// A weak secretor is grouped with the secretors: group 1 when Lewis-positive, group 3 when
// Lewis-negative. If either call is uncertain or unknown there is no group, even when the other
// one is firm.
TEST(LactationRules, MilkGroupOfTheTwoCalls) {
  struct Case {
    SecretorStatus secretor;
    LewisStatus lewis;
    std::optional<int> group;
  };
  const std::vector<Case> cases{
      {SecretorStatus::secretor, LewisStatus::positive, 1},
      {SecretorStatus::weakSecretor, LewisStatus::positive, 1},
      {SecretorStatus::nonSecretor, LewisStatus::positive, 2},
      {SecretorStatus::weakSecretor, LewisStatus::negative, 3},
      {SecretorStatus::nonSecretor, LewisStatus::negative, 4},
      {SecretorStatus::secretor, LewisStatus::uncertain, std::nullopt},
      {SecretorStatus::unknown, LewisStatus::positive, std::nullopt},
      {SecretorStatus::uncertain, LewisStatus::negative, std::nullopt},
      {SecretorStatus::nonSecretor, LewisStatus::unknown, std::nullopt},
  };
  for (const auto& c : cases) {
    // Packs both statuses into one number for the failure message, the secretor status in the tens
    // and the Lewis status in the units.
    SCOPED_TRACE(static_cast<int>(c.secretor) * 10 + static_cast<int>(c.lewis));
    const MilkGroup* group = milkGroupFor({c.secretor, false, ""}, {c.lewis, false, ""});
    // Must be an ASSERT: a group returned where none is expected would otherwise reach the
    // dereference of an empty optional below.
    ASSERT_EQ(group != nullptr, c.group.has_value());
    if (group) {
      EXPECT_EQ(group->number, *c.group);
    }
  }
}

TEST(LactationRules, MilkGroupTable) {
  const auto& groups = milkGroups();
  EXPECT_EQ(groups[0].title, "Secretor, Lewis-positive");
  EXPECT_EQ(groups[1].title, "Non-secretor, Lewis-positive");
  EXPECT_EQ(groups[2].title, "Secretor, Lewis-negative");
  EXPECT_EQ(groups[3].title, "Non-secretor, Lewis-negative");
  EXPECT_EQ(groups[3].prevalence, "about 1 in 100 mothers");
  EXPECT_EQ(groups[1].summary,
            "Little or no 2'FL and other \u03b11,2-fucosylated HMOs; \u03b11,3/4-fucosylated HMOs "
            "are still made.");
  std::vector<std::size_t> studies;
  for (const auto& group : groups) {
    // Compares addresses, so the lookup must return the table's own entry and not a copy. Two
    // entries with one number would fail as well, since a lookup can return just one of them.
    EXPECT_EQ(&milkGroupNumber(group.number), &group);
    studies.push_back(group.studies.size());
  }
  // Counts are in table order. The link test below takes the fourth study of the second group, so
  // that list must not shrink under four.
  EXPECT_EQ(studies, (std::vector<std::size_t>{3, 5, 2, 2}));
}

// Made-up addresses show that the links are built from the settings: {pmid} and {pmcid} are
// replaced by the study's identifier, while for a journal only the host is set and the path comes
// from the study.
TEST(LactationRules, StudyLinksComeFromTheirIdentifiersAndTheSettings) {
  const auto settings = settings::InstallationSettings::fromJson(
      {{"pubmedRecordAddress", "https://pm.example.org/{pmid}"},
       {"pubmedCentralArticleAddress", "https://pmc.example.org/a/{pmcid}/"},
       {"journalPublisherHost", "journals.example.org"}});
  // The first group holds one study of each kind: a PubMed number, a journal path and a PubMed
  // Central number, in that order.
  const auto& first = milkGroups()[0].studies;
  EXPECT_EQ(studyLink(first[0], settings), "https://pm.example.org/33195368");
  EXPECT_EQ(studyLink(first[1], settings),
            "https://journals.example.org/glycob/article/14/3/253/642175");
  EXPECT_EQ(studyLink(first[2], settings), "https://pmc.example.org/a/PMC6137148/");
  // Settings that were never filled in must still give a working public address.
  const settings::InstallationSettings defaults;
  EXPECT_EQ(studyLink(milkGroups()[1].studies[3], defaults),
            "https://pmc.ncbi.nlm.nih.gov/articles/PMC8561252/");
}

// geneOf trims the name but keeps its case, so " fads2 " comes back as "fads2", while topicOf
// ignores case and still finds omega3. A blank gene is filled in from a known rsid, as for
// rs602662, and otherwise stays empty.
TEST(LactationRules, GenesAndTopics) {
  struct Case {
    LegacyFinding row;
    std::string gene;
    LactationTopic topic;
  };
  // SLCA5 and SLC5A5 must both lead to iodine, and "Intergenic" to omega3. A gene without a topic
  // of its own, such as LCT, falls to other.
  const std::vector<Case> cases{
      {row("rs174448", " fads2 ", "AG"), "fads2", LactationTopic::omega3},
      {row("rs602662*", "", "AA"), "FUT2", LactationTopic::milkSugars},
      {row("rs4988235", "  ", "AG"), "", LactationTopic::other},
      {row("rs1", "SLCA5", "AG"), "SLCA5", LactationTopic::iodine},
      {row("rs2", "SLC5A5", "AG"), "SLC5A5", LactationTopic::iodine},
      {row("rs3", "slc30a2", "AG"), "slc30a2", LactationTopic::zinc},
      {row("rs4", "Intergenic", "AG"), "Intergenic", LactationTopic::omega3},
      {row("rs5", "MFGE8", "AG"), "MFGE8", LactationTopic::experience},
      {row("rs6", "ABCG2", "AG"), "ABCG2", LactationTopic::medications},
      {row("rs7", "FMO3", "AG"), "FMO3", LactationTopic::choline},
      {row("rs8", "LCT", "AG"), "LCT", LactationTopic::other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.rsid + "/" + c.row.gene);
    EXPECT_EQ(geneOf(c.row), c.gene);
    EXPECT_EQ(topicOf(c.row), c.topic);
  }
  EXPECT_EQ(topicInfo(LactationTopic::other).title, "Other findings");
  EXPECT_EQ(topicInfo(LactationTopic::other).description, "");
}

// Spaces and the asterisk are removed from the row's rsid before comparing, but case counts, so
// "RS9" is not found as "rs9". Rows 0 and 2 both reduce to rs1535 and the first wins. The result
// points into the rows, which must outlive it.
TEST(LactationRules, FindingForMatchesTheBaseRsidExactly) {
  const LactationRows rows{row(" rs1535* ", "FADS2", "AG"), row("RS9", "X", "AG"),
                           row("rs1535", "FADS2", "GG")};
  ASSERT_NE(findingFor(rows, "rs1535"), nullptr);
  EXPECT_EQ(findingFor(rows, "rs1535"), &rows[0]);
  EXPECT_EQ(findingFor(rows, "rs9"), nullptr);
  // A missing row gives no value instead of 0, so findingFor's result can be passed on unchecked
  // and "not found" stays distinct from "no copies".
  EXPECT_EQ(copiesOf(nullptr, "A"), std::nullopt);
  EXPECT_EQ(copiesOf(&rows[0], "G"), 1);
  EXPECT_EQ(copiesOf(&rows[2], "G"), 2);
}

// The text counts when it says "among children", "among those breastfed" or "children homozygote",
// or when "children" is followed by a two-letter genotype. "children ACT" fails because the
// genotype must end after two letters, "A/A" because of the slash, and "CHILDREN AA" because the
// word is in capitals.
TEST(LactationRules, ChildGenotypeStudies) {
  struct Case {
    const char* highlight;
    bool child;
  };
  const std::vector<Case> cases{
      {"Seen among children of two cohorts.", true},
      {"Among those breastfed longer, BMI was lower.", true},
      {"The children homozygote group differed.", true},
      {"Children AA homozygote carriers gained less.", true},
      {"In children CT the effect was smaller.", true},
      {"Only in children CT.", true},
      {"children", false},
      {"CHILDREN AA were not studied.", false},
      {"children A/A showed nothing.", false},
      {"children ACT", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highlight);
    EXPECT_EQ(isChildGenotypeStudy(
                  row("rs1", "FTO", "AT", "het", {{"publicationHighlight", c.highlight}})),
              c.child);
  }
}

// Of the six SLC30A2 rows only "no_call" is untested, which leaves 5 tested. Carriers are just
// "het" and "unfavorable_hom", in row order; the hemizygous and "other" rows are tested without
// being carriers. The SLC5A5 row belongs to iodine and is not counted.
TEST(LactationRules, RareVariantSummaries) {
  const LactationRows rows{
      zygous("rs1", "SLC30A2", "no_call"), zygous("rs2", "SLC30A2", "favorable_hom"),
      zygous("rs3", "SLC30A2", "het"),     zygous("rs4", "SLC30A2", "unfavorable_hemi"),
      zygous("rs5", "SLC30A2", "other"),   zygous("rs6", "SLC30A2", "unfavorable_hom"),
      zygous("rs7", "SLC5A5", "het")};
  const auto zinc = rareVariants(rows, LactationTopic::zinc);
  EXPECT_EQ(zinc.tested, 5);
  EXPECT_EQ(zinc.untested, 1);
  ASSERT_EQ(zinc.carriers.size(), 2u);
  EXPECT_EQ(zinc.carriers[0].rsid, "rs3");
  EXPECT_EQ(zinc.carriers[1].rsid, "rs6");
  const auto medicines = rareVariants(rows, LactationTopic::medications);
  EXPECT_EQ(medicines.tested, 0);
  EXPECT_EQ(medicines.untested, 0);
  EXPECT_TRUE(medicines.carriers.empty());
}

// Adds one for "het" and two for "unfavorable_hom", so the first case gives 1 + 2 = 3. Both rs1535
// and rs174448 must have a usable status; otherwise there is no value, never a partial sum, and
// that differs from a true 0.
TEST(LactationRules, DhaRiskCount) {
  struct Case {
    const char* name;
    LactationRows rows;
    std::optional<int> count;
  };
  const std::vector<Case> cases{
      {"het and two copies",
       {zygous("rs1535", "FADS2", "het"), zygous("rs174448", "FADS2", "unfavorable_hom")},
       3},
      {"none",
       {zygous("rs1535", "FADS2", "favorable_hom"), zygous("rs174448", "FADS2", "favorable_hom")},
       0},
      {"rs174448 no call",
       {zygous("rs1535", "FADS2", "het"), zygous("rs174448", "FADS2", "no_call")},
       std::nullopt},
      {"rs174448 hemizygous",
       {zygous("rs1535", "FADS2", "het"), zygous("rs174448", "FADS2", "favorable_hemi")},
       std::nullopt},
      {"rs1535 missing", {zygous("rs174448", "FADS2", "het")}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(milkDhaRiskAlleles(c.rows), c.count);
  }
}

// Unmatched is the catch-all for both hemizygous words and for words the rules don't know. Those
// rows still count as tested; only "no_call" does not.
TEST(LactationRules, CopyStatusAndSearchFields) {
  const std::pair<const char*, CopyStatus> cases[] = {
      {"favorable_hom", CopyStatus::expected},    {"het", CopyStatus::oneCopy},
      {"unfavorable_hom", CopyStatus::twoCopies}, {"no_call", CopyStatus::notTested},
      {"favorable_hemi", CopyStatus::unmatched},  {"unfavorable_hemi", CopyStatus::unmatched},
      {"something", CopyStatus::unmatched},
  };
  for (const auto& [zygosity, status] : cases) {
    SCOPED_TRACE(zygosity);
    const auto finding = zygous("rs1", "X", zygosity);
    EXPECT_EQ(copyStatusOf(finding), status);
    EXPECT_EQ(isTested(finding), status != CopyStatus::notTested);
  }
  // The rsid keeps its asterisk here, the blank gene is already filled in as FUT2, and the topic
  // title comes last, so text from any of them is searchable.
  EXPECT_EQ(
      lactationSearchFields(row("rs602662*", "", "AA", "het",
                                {{"variant", "linked"}, {"publicationHighlight", "A study"}})),
      (std::vector<std::string>{"rs602662*", "FUT2", "AA", "linked", "A study",
                                "Milk sugars (secretor & Lewis)"}));
}

// The empty results are fed straight into milkGroupFor, as they would be for a report without
// rows, and each step must answer with unknown, null or no value.
TEST(LactationRules, EmptyReportGivesOutcomesNotFailures) {
  const LactationRows none;
  EXPECT_EQ(secretorStatus(none).status, SecretorStatus::unknown);
  EXPECT_EQ(lewisStatus(none).status, LewisStatus::unknown);
  EXPECT_EQ(milkGroupFor(secretorStatus(none), lewisStatus(none)), nullptr);
  EXPECT_EQ(milkDhaRiskAlleles(none), std::nullopt);
  const auto iodine = rareVariants(none, LactationTopic::iodine);
  EXPECT_EQ(iodine.tested + iodine.untested, 0);
}

}  // namespace
}  // namespace ov::lactation
