// The hormone report's reading rules: gene trends, steps, SNP calls, pathway titles, the parsing
// of its result files and what its card and table views list.
#include <gtest/gtest.h>

#include "app/hormone/hormone_gene.h"
#include "app/hormone/hormone_gene_cards.h"
#include "app/hormone/hormone_interaction.h"
#include "app/hormone/hormone_pathways.h"
#include "app/hormone/hormone_report_parsing.h"
#include "app/hormone/hormone_snp.h"
#include "app/hormone/hormone_snp_list.h"
#include "app/hormone/hormone_step.h"

namespace ov {
namespace {

using json::Json;

// Pairs each activity text with the trend it must give. Word order counts: "more activity" is up,
// while "activity is more" is just changed. A text that names both directions is changed too, and
// "No established change" is typical although it contains the word "change".
TEST(HormoneGeneTest, TrendOfActivityTexts) {
  const std::pair<const char*, GeneTrend> cases[] = {
      {"", GeneTrend::unknown},
      {"No measured effect (2 variants)", GeneTrend::unmeasured},
      {"Normal", GeneTrend::typical},
      {"Typical activity", GeneTrend::typical},
      {"No established change", GeneTrend::typical},
      {"Mixed: one copy up", GeneTrend::changed},
      {"Increased activity", GeneTrend::up},
      {"Reduced activity", GeneTrend::down},
      {"Slower clearance", GeneTrend::down},
      {"Increased in one copy, reduced in the other", GeneTrend::changed},
      {"Moderate", GeneTrend::changed},
      {"activity is more", GeneTrend::changed},
      {"more activity", GeneTrend::up},
  };
  // Compares the names of the trends, so a failure prints words, and the streamed text tells which
  // case broke.
  for (const auto& [text, trend] : cases)
    EXPECT_EQ(geneTrendName(HormoneGene::trendOf(text)), geneTrendName(trend)) << text;
}

// One row checks the lookup and the cleaning together. The first activity key holds blanks, which
// count as missing, so the value comes from "Activity".
TEST(HormoneGeneTest, ValuesAreTheFirstNonBlankKeyAndCleaned) {
  const Json row = {
      {"Overall Gene Activity", "   "},
      {"Activity", "Reduced"},
      {"Activity Gene Copy 1", 2},
      {"Most Relevant Pharmaceutical Interventions", "None specified. Eat more fibre"},
      {"Things to Avoid", "None specified. Alcohol"}};
  const HormoneGene gene(row);
  EXPECT_EQ(gene.activity(), "Reduced");
  // The JSON number 2 comes back as text, and a value with no key at all reads as an empty string.
  EXPECT_EQ(gene.copy1(), "2");
  EXPECT_EQ(gene.name(), "");
  // medications() drops a leading "None specified." when real advice follows it, but avoid() hands
  // back its text whole.
  EXPECT_EQ(gene.medications(), "Eat more fibre");
  EXPECT_EQ(gene.avoid(), "None specified. Alcohol");
  // When the phrase is all there is, clean() keeps it in its own spelling, so the result is not
  // left empty.
  EXPECT_EQ(HormoneGene::clean("None specified."), "None specified.");
  EXPECT_EQ(HormoneGene::clean("none specified"), "none specified");
}

TEST(HormonePathwaysTest, TitlesWgsBlockAndRepeatLabels) {
  // This title shares almost no words with its id, so it can't be derived from it. An id with no
  // words in it, empty or a lone underscore, falls to "Other".
  EXPECT_EQ(hormonePathwayTitle("estrogen_metabolism"), "Estrogen breakdown and clean-up");
  EXPECT_EQ(hormonePathwayTitle("thyroid_axis"), "Thyroid axis");
  EXPECT_EQ(hormonePathwayTitle(""), "Other");
  EXPECT_EQ(hormonePathwayTitle("_"), "Other");
  // Takes a pointer because there may be no analysis at all. Null, a missing "wgs" and a "wgs"
  // that is an array give nothing; the object is handed back so its fields can be read.
  EXPECT_FALSE(hormoneWgsBlock(nullptr));
  const Json noWgs = {{"takeaway", "x"}};
  const Json listWgs = {{"wgs", Json::array()}};
  const Json withWgs = {{"wgs", {{"title", "T"}}}};
  EXPECT_FALSE(hormoneWgsBlock(&noWgs));
  EXPECT_FALSE(hormoneWgsBlock(&listWgs));
  EXPECT_EQ(hormoneWgsBlock(&withWgs)->at("title"), "T");
  EXPECT_EQ(hormoneRepeatCategoryLabel("outside_usual"), "outside the usual range");
  EXPECT_EQ(hormoneRepeatCategoryLabel("Typical"), "");
}

TEST(HormoneStepTest, ParseAndChangedSteps) {
  // An object where the list should be is no error: it gives no steps.
  EXPECT_TRUE(HormoneStep::parse(Json{{"from", "a"}}).empty());
  // Four elements give three steps: the loose 7 is skipped, so the indexes below are those of the
  // objects alone. The first step has neither genes, drivers, activity nor highlight and shows the
  // defaults.
  const auto steps = HormoneStep::parse(Json::parse(R"([
      {"from": "e1", "to": "e2"},
      7,
      {"from": "a", "to": "b", "highlight": "true", "activity": 1.02, "genes": ["X", 3],
       "drivers": [{"gene": "X", "direction": "up"}, "loose"]},
      {"from": "c", "to": "d", "activity": 0, "highlight": true}])"));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_TRUE(steps[0].genes.empty());
  EXPECT_TRUE(steps[0].drivers.empty());
  // A missing activity reads as 1.0, the neutral value, so such a step does not look changed.
  EXPECT_EQ(steps[0].activity, 1.0);
  EXPECT_FALSE(steps[0].highlight);
  EXPECT_FALSE(steps[1].highlight);  // "true" as text
  // A number among the genes becomes text. Among the drivers, the loose string is dropped, leaving
  // "X up".
  EXPECT_EQ(steps[1].genes, (std::vector<std::string>{"X", "3"}));
  EXPECT_EQ(hormoneDriversText(steps[1].drivers), "X up");
  EXPECT_FALSE(steps[1].changed());  // 1.02
  // The logarithm of 0 has no finite value, so the activity is raised to a tiny floor first and
  // still counts as a strong change.
  EXPECT_TRUE(steps[2].changed());   // 0 held to 0.000001
  EXPECT_TRUE(steps[2].highlight);
  // Together with the 1.02 above, this pins the limit: 1.02 is still unchanged, 1.021 is changed.
  EXPECT_TRUE(hormoneChanged(hormoneLogActivity(1.021)));
  // Stray elements are forgiven, but "genes" as text instead of a list makes the whole parse
  // throw, so callers must be ready for it.
  EXPECT_THROW(HormoneStep::parse(Json::parse(R"([{"genes": "X"}])")), std::exception);
}

TEST(HormoneStepTest, SpeedWords) {
  const std::pair<double, const char*> cases[] = {
      {1.0, "typical"},      {1.05, "a bit faster"}, {0.97, "a bit slower"}, {1.5, "faster"},
      {0.9, "a bit slower"}, {2.0, "much faster"},   {0.5, "much slower"},   {1.01, "typical"},
  };
  for (const auto& [activity, words] : cases)
    EXPECT_EQ(hormoneSpeedWords(hormoneLogActivity(activity)), words) << activity;
}

TEST(HormoneSnpTest, CallsCopiesAndEffects) {
  struct Case {
    Json row;
    std::string genotype;
    std::optional<int> copies;
    int ploidy;
    std::string effect;
  };
  const Json effects = {{"Heterozygous Effect", "het"}, {"Homozygous Effect", "hom"}};
  // Starts from both effect texts and lays the case's own keys over them, so a case can end in
  // either effect without repeating them.
  const auto with = [&](Json extra) {
    Json row = effects;
    row.update(extra);
    return row;
  };
  // Copies are counted among the alleles split at "/" or "|", ignoring case. A/G with risk G gives
  // 1 of 2, so the heterozygous text; a lone G gives 1 of 1, which counts as homozygous. AG has no
  // separator, so it is one allele that differs from G: 0 copies. A dash in place of an allele
  // voids the whole call. A risk allele of "na" keeps the genotype but leaves the copies unknown.
  // The last row has no heterozygous text and falls back to the homozygous one.
  const Case cases[] = {
      {with({{"ALLELES", "A/G"}, {"Risk Allele", "G"}}), "A/G", 1, 2, "het"},
      {with({{"ALLELES", "G|G"}, {"Risk Allele", "g"}}), "G/G", 2, 2, "hom"},
      {with({{"ALLELES", "G"}, {"Risk Allele", "G"}}), "G", 1, 1, "hom"},
      {with({{"ALLELES", "AG"}, {"Risk Allele", "G"}}), "AG", 0, 1,
       "You don't carry this variant."},
      {with({{"ALLELES", "A/-"}, {"Risk Allele", "G"}}), "", std::nullopt, 2,
       "Not read in your DNA data."},
      {with({{"Alleles", "--"}, {"Risk Allele", "G"}}), "", std::nullopt, 2,
       "Not read in your DNA data."},
      {with({{"ALLELES", "A/G"}, {"Risk Allele", "na"}}), "A/G", std::nullopt, 2,
       "Not read in your DNA data."},
      {with({{"ALLELES", "NA"}, {"Genotype", "c/t"}, {"risk_allele", "T"}}), "C/T", 1, 2, "het"},
      {Json{{"ALLELES", "A/G"}, {"Risk Allele", "G"}, {"Homozygous Effect", "hom"}}, "A/G", 1, 2,
       "hom"},
  };
  for (const Case& c : cases) {
    const HormoneSnp snp = HormoneSnp::fromRow(c.row);
    EXPECT_EQ(snp.genotype, c.genotype) << c.row.dump();
    EXPECT_EQ(snp.copies, c.copies) << c.row.dump();
    EXPECT_EQ(snp.ploidy, c.ploidy) << c.row.dump();
    EXPECT_EQ(snp.effectForYou(), c.effect) << c.row.dump();
  }
  // The risk allele is stored in upper case, whatever the row holds.
  EXPECT_EQ(HormoneSnp::fromRow(with({{"ALLELES", "A/G"}, {"Risk Allele", "g"}})).riskAllele, "G");
  // Unknown copies and zero copies are different answers: an empty row is "not read", while a
  // count of 0 says "no copies".
  EXPECT_EQ(HormoneSnp::fromRow(Json::object()).copiesLabel(), "not read");
  HormoneSnp two;
  two.copies = 2;
  EXPECT_EQ(two.copiesLabel(), "2 copies");
  two.copies = 0;
  EXPECT_EQ(two.copiesLabel(), "no copies");
}

// Callers keep the returned vector in a named variable, because sortHormoneSnps hands back
// pointers to SNPs and not copies.
std::vector<HormoneSnp> snpsOf(const char* rows) {
  std::vector<HormoneSnp> snps;
  for (const Json& row : Json::parse(rows))
    snps.push_back(HormoneSnp::fromRow(row));
  return snps;
}

// The six rows cover one copy, no copies, two copies, a carried variant without effect, an unread
// one, and a second gene in a pathway already seen.
TEST(HormoneSnpListTest, GroupsCountsSearchAndNoEffectRows) {
  const auto snps = snpsOf(R"([
    {"Gene": "CYP19A1", "rsid": "rs1", "Pathway": "estrogen_synthesis", "ALLELES": "A/G", "Risk Allele": "G"},
    {"Gene": "COMT", "rsid": "rs2", "Pathway": "estrogen_metabolism", "ALLELES": "A/A", "Risk Allele": "G"},
    {"Gene": "AR", "rsid": "rs3", "Pathway": "testosterone_transport", "ALLELES": "G/G", "Risk Allele": "G"},
    {"Gene": "ESR1", "rsid": "rs4", "Pathway": "estrogen_receptors", "ALLELES": "C/T", "Risk Allele": "T",
     "Heterozygous Effect": "No Established Change in levels"},
    {"Gene": "TSHR", "rsid": "rs5", "Pathway": "thyroid_axis", "ALLELES": "-/-", "Risk Allele": "T"},
    {"Gene": "ABC", "rsid": "rs6", "Pathway": "estrogen_synthesis", "ALLELES": "G/G", "Risk Allele": "G"}
  ])");
  // With true, the groups hold carried variants only, but the counts still cover all six rows:
  // rs1, rs3, rs4 and rs6 are carried and rs5 is not read. ESR1 is carried yet its effect text
  // reports no established change, so it moves to noEffect and its pathway gets no group.
  const HormoneSnpListing carried = listHormoneSnps(snps, true, "");
  EXPECT_EQ(carried.total, 6);
  EXPECT_EQ(carried.carried, 4);
  EXPECT_EQ(carried.notRead, 1);
  ASSERT_EQ(carried.groups.size(), 2u);
  // Testosterone comes first although the input starts with an estrogen row, so groups do not
  // follow the order of the rows.
  EXPECT_EQ(carried.groups[0].pathway, "testosterone_transport");
  EXPECT_EQ(carried.groups[1].pathway, "estrogen_synthesis");
  EXPECT_EQ(carried.groups[1].snps[0]->gene, "ABC");  // two copies before one
  EXPECT_EQ(carried.groups[1].carried, 2);
  ASSERT_EQ(carried.noEffect.size(), 1u);
  EXPECT_EQ(carried.noEffect[0]->gene, "ESR1");

  // The search text is trimmed and compared without regard to case, and it matches pathways as
  // well as ids. With false, COMT stays in the list with no copies, which gives a group of total 1
  // and carried 0.
  const HormoneSnpListing all = listHormoneSnps(snps, false, "  ESTROGEN ");
  ASSERT_EQ(all.groups.size(), 2u);
  EXPECT_EQ(all.groups[1].pathway, "estrogen_metabolism");
  EXPECT_EQ(all.groups[1].total, 1);
  EXPECT_EQ(all.groups[1].carried, 0);
  EXPECT_EQ(all.noEffect.size(), 1u);
  const HormoneSnpListing other = listHormoneSnps(snps, false, "rs5");
  ASSERT_EQ(other.groups.size(), 1u);
  EXPECT_EQ(other.groups[0].pathway, "thyroid_axis");
  EXPECT_TRUE(listHormoneSnps({}, true, "").empty());

  // The table's action columns show a dash for the no-effect variant.
  EXPECT_EQ(kHormoneSnpColumns[6].text(*carried.noEffect[0]), "—");
  // Columns are picked by position, so moving a column means changing these indexes. Here snps[4]
  // is rs5, whose alleles were not read.
  EXPECT_EQ(kHormoneSnpColumns[3].text(snps[4]), "—");
}

TEST(HormoneSnpListTest, CopiesSortPutsNotReadFirst) {
  const auto snps = snpsOf(R"([
    {"Gene": "B", "ALLELES": "G/G", "Risk Allele": "G"},
    {"Gene": "C", "ALLELES": "A/A", "Risk Allele": "G"},
    {"Gene": "D", "ALLELES": "A/-", "Risk Allele": "G"},
    {"Gene": "a", "ALLELES": "A/G", "Risk Allele": "G"}
  ])");
  std::vector<std::string> order;
  // Ascending order puts an unknown count below 0, so D comes before C, then a with one copy and B
  // with two.
  for (const HormoneSnp* snp : sortHormoneSnps(snps, kHormoneSnpCopiesColumn, true))
    order.push_back(snp->copiesLabel());
  EXPECT_EQ(order, (std::vector<std::string>{"not read", "no copies", "1 copy", "2 copies"}));
  order.clear();
  // Column 1 sorts by gene, comparing character codes, so "a" follows "D".
  for (const HormoneSnp* snp : sortHormoneSnps(snps, 1, true))
    order.push_back(snp->gene);
  EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "D", "a"}));  // upper case first
}

TEST(HormoneGeneCardsTest, SyntheticRowsCountsAndGroups) {
  const std::vector<Json> genes = {
      Json{{"Gene", "CYP19A1"},
           {"Pathway", "estrogen_synthesis"},
           {"Overall Gene Activity", "Increased"},
           {"Activity Gene Copy 1", "Reduced"}},
      Json{{"Gene", "TSHR"}, {"Pathway", "thyroid_axis"}, {"Overall Gene Activity", "Normal"}},
      Json{{"Gene", "X"}, {"Overall Gene Activity", "Normal"}}};
  // Genes are matched to SNPs ignoring case and outer blanks, so "cyp19a1 " adds no card. SRD5A2
  // has no gene row and gets a single made-up one, although two SNPs name it.
  const std::vector<Json> snps = {
      Json{{"Gene", "CYP19A1"}}, Json{{"Gene", "cyp19a1 "}},
      Json{{"Gene", "SRD5A2"},
           {"Full Gene Name", "Reductase 2"},
           {"Pathway", "testosterone_conversion"}},
      Json{{"Gene", "SRD5A2"}, {"Full Gene Name", "other"}, {"Pathway", "other"}}};
  const std::vector<Json> rows = hormoneGeneCardRows(genes, snps);
  ASSERT_EQ(rows.size(), 4u);
  // The made-up row follows the three real ones and takes its name and pathway from the first SNP
  // of that gene; the second one's "other" is ignored.
  const HormoneGene synthetic(rows[3]);
  EXPECT_EQ(synthetic.symbol(), "SRD5A2");
  EXPECT_EQ(synthetic.name(), "Reductase 2");
  EXPECT_EQ(synthetic.pathway(), "testosterone_conversion");
  EXPECT_TRUE(synthetic.noVariants());
  EXPECT_EQ(geneTrendName(synthetic.trend()), "GeneTrend.typical");

  // Only CYP19A1 counts as changed. Its group is not first, since groups keep a reading order of
  // their own: SRD5A2 is last in the rows but opens the list, and X, which has no pathway, ends it
  // under "Other".
  const HormoneGeneCardsListing all = listHormoneGenes(rows, false);
  EXPECT_EQ(all.total, 4);
  EXPECT_EQ(all.changed, 1);
  std::vector<std::string> pathways;
  for (const auto& group : all.groups)
    pathways.push_back(hormonePathwayTitle(group.pathway));
  EXPECT_EQ(pathways, (std::vector<std::string>{"Testosterone conversion and clearance",
                                                "Estrogen production", "Thyroid axis", "Other"}));
  // The filter narrows the groups but not the total.
  const HormoneGeneCardsListing changed = listHormoneGenes(rows, true);
  EXPECT_EQ(changed.total, 4);
  ASSERT_EQ(changed.groups.size(), 1u);
  // One known copy is enough to print both lines, with a dash for the missing one. With neither
  // known the result is empty, so no pair of dashes appears.
  EXPECT_EQ(hormoneCopiesLine(HormoneGene(rows[0])), "Copy 1: Reduced\nCopy 2: —");
  EXPECT_EQ(hormoneCopiesLine(HormoneGene(rows[1])), "");
  EXPECT_EQ(hormoneGeneTableRows(genes).front().symbol(), "CYP19A1");
}

// Severity is matched without regard to case, and a word outside the known set, such as "severe",
// reads as Unknown.
TEST(HormoneInteractionTest, SeverityLevels) {
  const std::pair<const char*, const char*> cases[] = {
      {"HIGH", "High Risk"}, {"High", "High Risk"},         {"severe", "Unknown"},
      {"", "Unknown"},       {"critical", "Critical Risk"}, {"Low", "Low Risk"}};
  for (const auto& [severity, label] : cases)
    EXPECT_EQ(severityLabel(severityOf(severity)), label) << severity;
  EXPECT_EQ(severityColor(severityOf("HIGH")), severityColor(InteractionSeverity::high));
  // A missing severity is not the same as an empty one: an empty object gets a moderate default,
  // while the empty text above is Unknown.
  const GeneInteraction bare = GeneInteraction::fromJson(Json::object());
  EXPECT_EQ(bare.name, "Unknown Interaction");
  EXPECT_EQ(severityLabel(severityOf(bare.severity)), "Moderate Risk");
  EXPECT_EQ(severityColor(severityOf(bare.severity)), severityColor(InteractionSeverity::moderate));
}

TEST(HormoneParsingTest, GeneRowsKeys) {
  using hormone_parsing::geneRowsKeyOf;
  // "base_table" is replaced in the folder as well as in the file name.
  EXPECT_EQ(geneRowsKeyOf("reports/base_table/x/hormone_base_table_1.json"),
            "reports/recommendations_table/x/hormone_recommendations_table_1.json");
  // Without "base_table", the leading "hormone_" of the file name is swapped. The folder
  // "hormone_2" and the later "hormone_" must stay as they are.
  EXPECT_EQ(geneRowsKeyOf("reports/hormone_2/hormone_abc_hormone_.json"),
            "reports/hormone_2/recommendations_table_abc_hormone_.json");
  EXPECT_EQ(geneRowsKeyOf("hormone_abc.json"), "recommendations_table_abc.json");
  // Neither: the SNP rows are no gene rows.
  EXPECT_EQ(geneRowsKeyOf("reports/hormone_2/snps.json"), std::nullopt);
}

TEST(HormoneParsingTest, SummarySections) {
  using hormone_parsing::summarySections;
  // Stars are removed before a line is tested, so the bold "**## Bal*ance**" is a heading. Levels
  // one and two open a section, level three stays in the content, and "intro" is lost because no
  // section is open yet. A heading with nothing below it still gives a section.
  const auto sections =
      summarySections("intro\n**## Bal*ance**\nline one\n### Sub\nline two\n# End");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].title, "Balance");
  EXPECT_EQ(sections[0].content, "line one\n### Sub\nline two");
  EXPECT_EQ(sections[1].title, "End");
  EXPECT_EQ(sections[1].content, "");
  // The report's own title opens no section, and the text right under it goes with it.
  EXPECT_TRUE(summarySections("##  Genetic Hormone Profile Summary \ntext").empty());
  EXPECT_TRUE(summarySections("### Only\ntext\n### Level three").empty());
  // A heading with a blank title is dropped along with its text.
  EXPECT_TRUE(summarySections("## \nlost\n").empty());
}

TEST(HormoneParsingTest, GeneExplanations) {
  using hormone_parsing::geneExplanations;
  // Two or three hashes at the very start of a line, with or without a blank after them, open a
  // gene. One hash, four hashes, an indented heading and a name with a hyphen do not, so those
  // lines stay in the text of the gene above.
  const auto explained = geneExplanations(
      "preamble\n## CYP19A1\nMakes estrogen.\n# ESR1\n#### ESR2\n ## COMT\n\n"
      "### AR\n{\"AR\": \"Binds testosterone.\"}\n##SHBG  \nCarries.\n## SRD5A-2\n"
      "### X1\n{\"other\": \"first\", \"X1\": null}\n### X2\n{}\n### X3\n{broken");
  EXPECT_EQ(explained.at("CYP19A1"), "Makes estrogen.\n# ESR1\n#### ESR2\n ## COMT");
  // A body that is a JSON object gives the value under the gene's own name.
  EXPECT_EQ(explained.at("AR"), "Binds testosterone.");
  EXPECT_EQ(explained.at("SHBG"), "Carries.\n## SRD5A-2");
  // The gene's own value is null here, so the text under the other key is used. An object with
  // nothing to offer and broken JSON are both kept as raw text.
  EXPECT_EQ(explained.at("X1"), "first");
  EXPECT_EQ(explained.at("X2"), "{}");
  EXPECT_EQ(explained.at("X3"), "{broken");
  EXPECT_FALSE(explained.contains("ESR1"));
  EXPECT_FALSE(explained.contains("ESR2"));
}

}  // namespace
}  // namespace ov
