#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/legacy_reports/pdf/dentistry_report_pdf.h"
#include "platform/async/run_until_complete.h"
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

Json dentistryDoc(const Json& rows) {
  return {{"schema", LegacyReport::kSchema},
          {"panel", "dentistry"},
          {"variant", "microarray"},
          {"custID", "C-7"},
          {"source", "customer"},
          {"sections", Json::array({Json{{"id", "caries"}, {"rows", rows}}})}};
}

class DentistryPdf : public pdf_tools::PanelPdfTest {
 protected:
  fs::path dentistry(const Json& doc, const std::string& name) {
    return save(async::runUntilComplete(buildDentistryReportPdf(
                    LegacyReport::fromJson(doc), pdf::PageFormat::letter(), pdfContext_, printed_)),
                name);
  }
  std::string info(const fs::path& file) { return run("pdfinfo '" + file.string() + "'"); }
};

TEST_F(DentistryPdf, SampleWithItsAreasAndFooters) {
  const fs::path sample = dentistry(sampleJson("dentistry_sample.json"), "dentistry_sample.pdf");
  const std::string meta = info(sample);
  EXPECT_THAT(meta, HasSubstr("Title:           Dentistry Panel"));
  EXPECT_THAT(meta, HasSubstr("Author:          Orvanta"));
  EXPECT_THAT(meta, HasSubstr("Creator:         Orvanta app"));
  const int pages = pageCount(meta);
  ASSERT_GE(pages, 2);
  for (int page = 1; page <= pages; ++page)
    EXPECT_THAT(pageLines(sample, page).back(),
                StartsWith("www.orvanta.example · Sample report · For education"))
        << page;
  const std::string all = run("pdftotext '" + sample.string() + "' -");
  for (const char* expected :
       {"YOUR CAVITY GENETICS", "Your risk and protective variants roughly balance", "Balanced",
        "Enamel & tooth formation (3)", "Saliva & pH (3)", "Immune defence in the mouth (3)",
        "Other influences (2)", "Your genotype: T (one X chromosome)", "imputed",
        "One risk copy (smaller effect)", "(studied: heterozygotes)",
        "Not in your data: ESRRB rs1676303", "https://www.ncbi.nlm.nih.gov/snp/rs17878486",
        "Worth discussing with your dentist", "Take this report to your dentist."}) {
    EXPECT_THAT(all, HasSubstr(expected)) << expected;
  }
  // The address is printed as its link line, not inside the study text.
  EXPECT_THAT(all, Not(HasSubstr("dbSNP record: https")));
}

TEST_F(DentistryPdf, WeightsEmptyAreasAndBareAddresses) {
  const fs::path file = dentistry(
      dentistryDoc(Json::array({Json{{"rsid", "rs1"},
                                     {"gene", "AMELX"},
                                     {"genotype", "AG"},
                                     {"effect", "mixed"},
                                     {"riskStrength", "full"},
                                     {"protectiveStrength", "partial"},
                                     {"publicationHighlight", "https://example.org/study"}},
                                Json{{"rsid", "rs2"}, {"gene", "ENAM"}, {"genotype", "N/A"}}})),
      "dentistry_one.pdf");
  expectPrintedFurniture(file, pageCount(info(file)), "Dentistry Panel", "C-7");
  const std::string all = run("pdftotext '" + file.string() + "' -");
  EXPECT_THAT(all, HasSubstr("Protective pull 0.5 · risk pull 1, from 1 of 2 genes read."));
  EXPECT_THAT(all, HasSubstr("Risk and protective"));
  EXPECT_THAT(all, HasSubstr("https://example.org/study"));
  EXPECT_THAT(all, HasSubstr("Not in your data: ENAM rs2"));
  // Areas without SNPs are left out with their header.
  for (const char* absent : {"Saliva & pH", "Immune defence", "Other influences"})
    EXPECT_THAT(all, Not(HasSubstr(absent))) << absent;

  const fs::path none = dentistry(dentistryDoc(Json::array()), "dentistry_none.pdf");
  const std::string noneText = run("pdftotext '" + none.string() + "' -");
  EXPECT_THAT(noneText, HasSubstr("Not enough of these genes were in your data"));
  EXPECT_THAT(noneText, HasSubstr("No results in this report."));
}

TEST_F(DentistryPdf, NothingReadKeepsTheVerdictAndListsTheArea) {
  const fs::path file = dentistry(
      dentistryDoc(Json::array({Json{{"rsid", "rs5"}, {"gene", "CA6"}, {"effect", "x"}}})),
      "dentistry_unread.pdf");
  const std::string all = run("pdftotext '" + file.string() + "' -");
  EXPECT_THAT(all, HasSubstr("Not enough of these genes were in your data"));
  EXPECT_THAT(all, HasSubstr("Saliva & pH (1)"));
  EXPECT_THAT(all, HasSubstr("None of these were in your data."));
  EXPECT_THAT(all, HasSubstr("Not in your data: CA6 rs5"));
}

TEST(DentistryPdfName, DatedWithTheVariant) {
  // 5 March 2024, midday UTC.
  const auto when = Clock::from_time_t(1709640000);
  EXPECT_EQ(dentistryPdfFileName(
                LegacyReport::fromJson({{"schema", LegacyReport::kSchema}, {"variant", "imputed"}}),
                when),
            "Orvanta_Dentistry_Report_imputed_2024-03-05.pdf");
}

TEST_F(DentistryPdf, AddressesLinkToThemselves) {
  const fs::path file =
      dentistry(dentistryDoc(Json::array(
                    {Json{{"rsid", "rs1"},
                          {"gene", "AMELX"},
                          {"genotype", "AG"},
                          {"effect", "risk"},
                          {"publicationHighlight", "Seen in children https://example.org/study."}},
                     Json{{"rsid", "rs2"},
                          {"gene", "ENAM"},
                          {"genotype", "CC"},
                          {"effect", "protective"},
                          {"publicationHighlight", "https://example.org/other"}}})),
                "dentistry_links.pdf");
  std::vector<std::string> uris = pdf_tools::linkUris(file);
  std::sort(uris.begin(), uris.end());
  EXPECT_EQ(uris,
            (std::vector<std::string>{"https://example.org/other", "https://example.org/study"}));

  const fs::path sample = dentistry(sampleJson("dentistry_sample.json"), "dentistry_sample.pdf");
  const auto sampleUris = pdf_tools::linkUris(sample);
  EXPECT_NE(std::find(sampleUris.begin(), sampleUris.end(),
                      "https://www.ncbi.nlm.nih.gov/snp/rs17878486"),
            sampleUris.end());
}

}  // namespace
}  // namespace ov
