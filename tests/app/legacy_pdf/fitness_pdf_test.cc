#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "app/legacy_reports/panels/fitness_traits.h"
#include "app/legacy_reports/pdf/fitness_report_pdf.h"
#include "platform/async/run_until_complete.h"
#include "platform/text/number_parse.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"

namespace ov {
namespace {

using json::Json;
using pdf_tools::pageCount;
using pdf_tools::pageLines;
using pdf_tools::run;
using pdf_tools::sampleJson;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace fs = std::filesystem;

Json fitnessDoc(const Json& sections) {
  return {{"schema", LegacyReport::kSchema},
          {"panel", "fitness"},
          {"variant", "imputed"},
          {"custID", "C-9"},
          {"source", "customer"},
          {"sections", sections}};
}

Json injury(const Json& rows) {
  return Json::array({Json{{"id", "injury"}, {"rows", rows}}});
}

Json row(const std::string& rsid, const char* gene, const char* genotype, const char* pep,
         const char* benefit) {
  return Json{{"rsid", rsid},
              {"gene", gene},
              {"genotype", genotype},
              {"pep", pep},
              {"pepBenefit", benefit}};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The text with its line breaks as spaces, for sentences that may wrap.
std::string flat(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

struct Word {
  double xMin = 0;
  double xMax = 0;
  std::string text;
};

class FitnessPdf : public pdf_tools::PanelPdfTest {
 protected:
  fs::path fitness(const Json& doc, const std::string& name) {
    return save(async::runUntilComplete(buildFitnessReportPdf(
                    LegacyReport::fromJson(doc), pdf::PageFormat::letter(), pdfContext_, printed_)),
                name);
  }
  std::string info(const fs::path& file) { return run("pdfinfo '" + file.string() + "'"); }
  // Every word of the document with its horizontal extent, in reading order.
  std::vector<Word> words(const fs::path& file) {
    const std::string html = run("pdftotext -bbox '" + file.string() + "' -");
    static const std::regex kWord(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
        "yMax=\"[0-9.]+\">([^<]*)</word>");
    std::vector<Word> out;
    for (std::sregex_iterator it(html.begin(), html.end(), kWord), end; it != end; ++it)
      out.push_back({text::parseDouble((*it)[1].str()).value_or(-1),
                     text::parseDouble((*it)[2].str()).value_or(-1), (*it)[3]});
    return out;
  }
};

TEST_F(FitnessPdf, SampleWithItsSectionsAndFooters) {
  const fs::path sample = fitness(sampleJson("fitness_sample.json"), "fitness_sample.pdf");
  const std::string meta = info(sample);
  EXPECT_THAT(meta, HasSubstr("Title:           Fitness Panel"));
  EXPECT_THAT(meta, HasSubstr("Author:          Orvanta"));
  EXPECT_THAT(meta, HasSubstr("Creator:         Orvanta app"));
  const int pages = pageCount(meta);
  ASSERT_GE(pages, 2);
  for (int page = 1; page <= pages; ++page)
    EXPECT_THAT(pageLines(sample, page).back(),
                StartsWith("www.orvanta.example · Sample report · For education"))
        << page;
  const std::string all = text(sample);
  for (const char* expected :
       {"YOUR TRAINING PROFILE", "Strongest: ", "Fewest performance variants: ",
        "How many PEP copies people carry across these", "Spotlight genes",
        "PROTECTING YOUR TENDONS & LIGAMENTS", "By trait", "What it could mean for your training",
        "Worth discussing with a coach or physio", "Your genotype: CT · PEP: each copy of C helps",
        "51% of people share your genotype", "https://www.ncbi.nlm.nih.gov/snp/rs12722",
        "References (3)", "talk to your doctor before changing how you train"}) {
    EXPECT_THAT(all, HasSubstr(expected)) << expected;
  }
  // The address shows once in the card's links, not in the study text, though it is quoted in
  // the study text and the citation.
  EXPECT_EQ(occurrences(all, "https://www.ncbi.nlm.nih.gov/snp/rs12722"), 1u);
}

TEST_F(FitnessPdf, EmptyReportKeepsItsFrame) {
  const fs::path file = fitness(fitnessDoc(Json::array()), "fitness_empty.pdf");
  expectPrintedFurniture(file, pageCount(info(file)), "Fitness Panel", "C-9");
  const std::string all = text(file);
  EXPECT_THAT(all, HasSubstr("Not enough of these genes were in your data"));
  EXPECT_EQ(occurrences(all, "not read"), 6u);
  EXPECT_THAT(all, Not(HasSubstr("Spotlight genes")));
  EXPECT_THAT(all, HasSubstr("Too few tendon and ligament genes were read from your data to "
                             "compare."));
  EXPECT_THAT(all, HasSubstr("0 of 0 tendon and ligament genes were read: 0 full, 0 partial, 0 "
                             "without the variant."));
  EXPECT_THAT(all, HasSubstr("Practices that protect tendons and ligaments for everyone:"));
  EXPECT_THAT(all, HasSubstr("By trait"));
  EXPECT_THAT(all, Not(HasSubstr("What studies found")));
}

TEST_F(FitnessPdf, RankingOfComparedTraits) {
  // Tendons compared (percentile 39), power with one comparable row only.
  Json rows = Json::array({row("rs12722", "COL5A1", "CT", "T", "partial"),
                           row("rs2073711", "CILP", "AG", "G", "partial"),
                           row("rs2228059", "IL15RA", "GT", "T", "partial")});
  const fs::path one = fitness(fitnessDoc(injury(rows)), "fitness_one.pdf");
  std::string all = text(one);
  EXPECT_THAT(all, HasSubstr("Strongest: Tendons & injury"));
  EXPECT_THAT(all, Not(HasSubstr("Fewest performance variants: ")));
  EXPECT_THAT(all, HasSubstr("more than 39% of people"));
  EXPECT_THAT(flat(all),
              HasSubstr("You carry fewer of the protective tendon and ligament variants than "
                        "most people (more than 39% of people)."));
  EXPECT_THAT(all, HasSubstr("Practices that matter even more for you:"));
  // Power's single row gives its percent and no distribution.
  EXPECT_THAT(all, HasSubstr("50%"));
  EXPECT_EQ(occurrences(all, "How many PEP copies people carry across these"), 1u);

  // A second compared trait ranks below: rs1050450 AA for PEP A sits high among people.
  rows.push_back(row("rs4880", "SOD2", "AA", "A", "full"));
  rows.push_back(row("rs1050450", "GPX1", "AA", "A", "full"));
  const fs::path two = fitness(fitnessDoc(injury(rows)), "fitness_two.pdf");
  all = text(two);
  EXPECT_THAT(all, HasSubstr("Strongest: Recovery & antioxidants"));
  EXPECT_THAT(all, HasSubstr("Fewest performance variants: Tendons & injury"));
}

TEST_F(FitnessPdf, RowCardsSharesPhrasesAndLinks) {
  Json rows = Json::array(
      {row("rs10", "ACTN3", "CT", "C", "partial"), row("rs11*", "PPARA", "GG", "GG", "full"),
       row("rs12", "NFATC4", "AG", "AG", "none"), row("rs13", "MISSING", "N/A", "G", "")});
  rows[0]["genotypeFrequencyPct"] = 10.4;
  rows[0]["variant"] = "R577X";
  rows[0]["publicationHighlight"] = "Seen in sprinters (https://example.org/a).";
  rows[0]["citation"] = "See https://example.org/a.";
  rows[1]["genotypeFrequencyPct"] = 9.96;
  rows[1]["variant"] = "N/A";
  rows[1]["pepCopies"] = 2;
  rows[2]["extraInfo"] = "First finding.$$Second \xC2\x93quoted\xC2\x94 finding.";
  const fs::path file = fitness(fitnessDoc(injury(rows)), "fitness_rows.pdf");
  const std::string all = text(file);
  EXPECT_THAT(all, HasSubstr("rs10 · R577X"));
  EXPECT_THAT(all, HasSubstr("Your genotype: CT · PEP: each copy of C helps · 10% of people share "
                             "your genotype"));
  EXPECT_THAT(all, HasSubstr("Your genotype: GG · PEP: both copies (GG) needed · 10.0% of people"));
  EXPECT_THAT(all, Not(HasSubstr("N/A")));
  EXPECT_THAT(all, HasSubstr("imputed"));
  EXPECT_THAT(all, HasSubstr("Your genotype: AG · PEP: benefit in AG heterozygotes"));
  EXPECT_THAT(all, HasSubstr("First finding.\nSecond \"quoted\" finding."));
  EXPECT_EQ(occurrences(all, "https://example.org/a"), 1u);
  EXPECT_THAT(all, HasSubstr("Not in your data: MISSING (rs13)"));
  EXPECT_THAT(all, HasSubstr("Endurance & VO2 (4)"));
}

TEST_F(FitnessPdf, SevenSpotlightCardsTwoToALine) {
  Json rows = Json::array();
  const auto& spotlights = fitnessSpotlights();
  for (std::size_t i = 0; i + 1 < spotlights.size(); ++i)
    rows.push_back(row(spotlights[i].rsid, spotlights[i].gene.c_str(), "AG", "G", "partial"));
  const fs::path file = fitness(fitnessDoc(injury(rows)), "fitness_spotlights.pdf");
  // "Replicated" ends cards 1, 2, 6 and 7 at their right edges: card 7 stands alone in a left
  // half as wide as card 1's.
  std::vector<double> rightEdges;
  for (const auto& word : words(file)) {
    if (word.text == "Replicated")
      rightEdges.push_back(word.xMax);
  }
  ASSERT_EQ(rightEdges.size(), 4u);
  EXPECT_NEAR(rightEdges[3], rightEdges[0], 1.0);
  EXPECT_NEAR(rightEdges[2], rightEdges[1], 1.0);
  EXPECT_GT(rightEdges[1] - rightEdges[0], 150);
  EXPECT_THAT(text(file), Not(HasSubstr("FTO · rs9939609")));
}

TEST(FitnessPdfName, DatedWithTheVariant) {
  // 5 March 2024, midday UTC.
  const auto when = Clock::from_time_t(1709640000);
  EXPECT_EQ(fitnessPdfFileName(
                LegacyReport::fromJson({{"schema", LegacyReport::kSchema}, {"variant", "imputed"}}),
                when),
            "Orvanta_Fitness_Report_imputed_2024-03-05.pdf");
  EXPECT_EQ(fitnessPdfFileName(LegacyReport::fromJson({{"schema", LegacyReport::kSchema}}), when),
            "Orvanta_Fitness_Report_report_2024-03-05.pdf");
}

TEST_F(FitnessPdf, RowAddressesLinkToThemselves) {
  Json rows = Json::array(
      {row("rs10", "ACTN3", "CT", "C", "partial"), row("rs12", "NFATC4", "AG", "AG", "none")});
  rows[0]["publicationHighlight"] = "Seen in sprinters (https://example.org/a).";
  rows[0]["citation"] = "See https://example.org/a.";
  rows[1]["citation"] = "https://example.org/b$$https://example.org/c";
  const fs::path file = fitness(fitnessDoc(injury(rows)), "fitness_links.pdf");
  std::vector<std::string> uris = pdf_tools::linkUris(file);
  std::sort(uris.begin(), uris.end());
  EXPECT_EQ(uris, (std::vector<std::string>{"https://example.org/a", "https://example.org/b",
                                            "https://example.org/c"}));
}

}  // namespace
}  // namespace ov
