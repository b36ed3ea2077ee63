#include "app/legacy_reports/pdf/nutrition_report_pdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/legacy_reports/pdf/deliver_report_pdf.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"

namespace ov {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace fs = std::filesystem;

using pdf_tools::pageCount;
using pdf_tools::pageLines;
using pdf_tools::run;
using pdf_tools::sampleJson;

class NutritionPdf : public pdf_tools::PanelPdfTest {
 protected:
  fs::path build(const json::Json& doc, bool detox, const std::string& name) {
    NutritionPdfOptions options;
    options.detox = detox;
    options.printedAt = printed_;
    return save(async::runUntilComplete(buildNutritionReportPdf(
                    LegacyReport::fromJson(doc), pdf::PageFormat::letter(), pdfContext_, options)),
                name);
  }
};

TEST_F(NutritionPdf, CustomerReportCarriesMetadataFooterAndRunningHeader) {
  json::Json doc = sampleJson("nutrition_sample.json");
  doc["source"] = "customer";
  doc["custID"] = "C-1001";
  const fs::path file = build(doc, false, "nutrition.pdf");

  const std::string info = run("pdfinfo '" + file.string() + "'");
  EXPECT_THAT(info, HasSubstr("Title:           Omnivex Nutrition Report"));
  EXPECT_THAT(info, HasSubstr("Author:          Orvanta"));
  EXPECT_THAT(info, HasSubstr("Creator:         Orvanta app"));
  EXPECT_THAT(info, HasSubstr("Page size:       612 x 792 pts (letter)"));
  EXPECT_THAT(info, HasSubstr("CreationDate:"));
  EXPECT_THAT(run("pdffonts '" + file.string() + "'"), HasSubstr("OpenSans-Bold"));
  const int pages = pageCount(info);
  ASSERT_GE(pages, 3);

  expectPrintedFurniture(file, pages, "Omnivex Nutrition Report", "C-1001");
  const std::string all = run("pdftotext '" + file.string() + "' -");
  EXPECT_THAT(all, Not(HasSubstr("Sample report")));
  EXPECT_THAT(all, HasSubstr("From your DNA test data · generated Mar 5, 2025"));
  EXPECT_THAT(all, HasSubstr("Balance"));
  // No pattern data yet: the section is left out.
  EXPECT_THAT(all, Not(HasSubstr("Your pathway pattern")));
}

TEST_F(NutritionPdf, SampleReportIsMarkedInTitleBlockAndEveryFooter) {
  const fs::path file = build(sampleJson("nutrition_sample.json"), false, "sample.pdf");
  const int pages = pageCount(run("pdfinfo '" + file.string() + "'"));
  ASSERT_GE(pages, 2);
  const auto first = pageLines(file, 1);
  std::string firstPage;
  for (const auto& l : first)
    firstPage += l + "\n";
  EXPECT_THAT(firstPage, HasSubstr("Sample report: real panel content with made-up genotypes."));
  for (int page = 1; page <= pages; ++page) {
    EXPECT_THAT(pageLines(file, page).back(),
                StartsWith("www.orvanta.example · Sample report · For education, not medical "
                           "advice"))
        << "page " << page;
  }
}

TEST_F(NutritionPdf, SavingThroughTheBuilderWritesTheDatedFileIntoDownloads) {
  const auto report = LegacyReport::fromJson(sampleJson("nutrition_sample.json"));
  desktop::UserFolders folders;
  folders.downloads = dir_.path() / "Downloads";
  fs::create_directories(*folders.downloads);
  folders.appData = dir_.path() / "data";
  std::vector<fs::path> opened;
  const ReportPdfBuilder builder = nutritionReportPdfBuilder(pdfContext_);
  const std::string name = nutritionPdfFileName(report);
  const std::string path =
      async::runUntilComplete(
          deliverReportPdf(
              [builder, report](pdf::PageFormat format) { return builder(report, format); }, name,
              folders,
              [&opened](const fs::path& file) -> async::Task<void> {
                opened.push_back(file);
                co_return;
              }))
          .path;
  EXPECT_EQ(path, (*folders.downloads / name).string());
  EXPECT_EQ(name,
            "Orvanta_Nutrition_Report_microarray_" + run("date +%Y-%m-%d").substr(0, 10) + ".pdf");
  EXPECT_EQ(opened, std::vector<fs::path>{path});
  int status = 0;
  run("qpdf --check '" + path + "'", &status);
  EXPECT_EQ(status, 0);
}

TEST_F(NutritionPdf, DetoxPanelHasItsTitleAndNoBalance) {
  const fs::path file = build(sampleJson("detox_sample.json"), true, "detox.pdf");
  const std::string info = run("pdfinfo '" + file.string() + "'");
  EXPECT_THAT(info, HasSubstr("Title:           Detoxification & Methylation Panel"));
  EXPECT_THAT(info, HasSubstr("Page size:       612 x 792 pts (letter)"));
  const std::string all = run("pdftotext '" + file.string() + "' -");
  EXPECT_THAT(all, HasSubstr("YOUR DETOX & METHYLATION GENETICS"));
  EXPECT_THAT(all, Not(HasSubstr("< be careful with")));
  EXPECT_THAT(all, HasSubstr("full report"));
}

TEST_F(NutritionPdf, ReportWithoutVariantsStillPrints) {
  json::Json doc{
      {"schema", LegacyReport::kSchema},
      {"panel", "nutrition"},
      {"variant", "wgs"},
      {"sections", json::Json::array({json::Json{
                       {"id", "m"}, {"title", "Methylation"}, {"rows", json::Json::array()}}})}};
  const fs::path file = build(doc, false, "empty.pdf");
  const std::string all = run("pdftotext '" + file.string() + "' -");
  EXPECT_THAT(all, HasSubstr("No variants found in the genes checked"));
  EXPECT_THAT(all, HasSubstr("No variants found in this area."));
  EXPECT_THAT(all, HasSubstr("Your variants carry no specific suggestions."));
}

TEST_F(NutritionPdf, AGenotypeShareOutsideZeroToHundredIsAnErrorNotAPage) {
  const auto doc = [](json::Json percent) {
    return json::Json{
        {"schema", LegacyReport::kSchema},
        {"panel", "nutrition"},
        {"variant", "wgs"},
        {"sections",
         json::Json::array({json::Json{
             {"id", "m"},
             {"title", "Methylation"},
             {"rows", json::Json::array({json::Json{{"rsid", "rs1801133"},
                                                    {"gene", "MTHFR"},
                                                    {"genotype", "CT"},
                                                    {"zygosity", "het"},
                                                    {"genotypeFreqPct", percent}}})}}})}};
  };
  const fs::path file = build(doc(42), false, "share.pdf");
  EXPECT_THAT(run("pdftotext '" + file.string() + "' -"), HasSubstr("about 42% of people"));
  for (const json::Json& percent : {json::Json(1e103), json::Json(-1), json::Json(100.5)}) {
    EXPECT_THROW(build(doc(percent), false, "bad.pdf"), json::TypeError) << percent.dump();
  }
}

// A one-area nutrition document whose single row carries `fields`.
json::Json oneRowReport(const json::Json& fields, const std::string& title = "Methylation") {
  json::Json row{{"rsid", "rs1801133"}, {"gene", "MTHFR"}, {"genotype", "AG"}, {"zygosity", "het"}};
  row.update(fields);
  return json::Json{
      {"schema", LegacyReport::kSchema},
      {"panel", "nutrition"},
      {"variant", "wgs"},
      {"sections",
       json::Json::array({json::Json{{"id", "m"}, {"title", title}, {"rows", {row}}}})}};
}

bool hasLine(const std::string& text, const std::string& line) {
  return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

TEST_F(NutritionPdf, TheExpectedAlleleBadgeShowsTheRowsAlleleAndAQuestionMarkOnlyWithoutOne) {
  for (const char* sample : {"nutrition_sample.json", "detox_sample.json"}) {
    const fs::path file =
        build(sampleJson(sample), std::string(sample) == "detox_sample.json", "badge.pdf");
    const std::string all = run("pdftotext '" + file.string() + "' -");
    EXPECT_THAT(all, HasSubstr("ALLELE 1 · EXPECTED")) << sample;
    EXPECT_FALSE(hasLine(all, "?")) << sample;
  }
  const std::string withAllele = run(
      "pdftotext '" + build(oneRowReport({{"expected", " G "}}), false, "g.pdf").string() + "' -");
  EXPECT_TRUE(hasLine(withAllele, "G"));
  EXPECT_FALSE(hasLine(withAllele, "?"));
  EXPECT_TRUE(
      hasLine(run("pdftotext '" +
                  build(oneRowReport(json::Json::object()), false, "q.pdf").string() + "' -"),
              "?"));
}

TEST_F(NutritionPdf, ControlCharactersAreMappedAndOtherScriptsFallBackToAnEmbeddedFont) {
  const fs::path file =
      build(oneRowReport({{"consequences",
                           "A \u0093slower\u0094 enzyme\u0085 \u0081in 血液検査 and "
                           "葉酸\u0096folate"},
                          {"encourage", "Leafy greens\u0092 folate"}},
                         "Methylation \u0097 メチル化"),
            false, "scripts.pdf");
  const std::string all = run("pdftotext '" + file.string() + "' -");
  EXPECT_THAT(all, HasSubstr("“slower” enzyme… in 血液検査"));
  EXPECT_THAT(all, HasSubstr("葉酸–folate"));
  EXPECT_THAT(all, HasSubstr("Leafy greens’ folate"));
  EXPECT_THAT(all, HasSubstr("Methylation — メチル化"));
  EXPECT_THAT(all, Not(HasSubstr("\u0081")));

  // Fonts beside Open Sans are embedded: the fallback that has the CJK glyphs.
  const std::string fonts = run("pdffonts '" + file.string() + "'");
  bool fallbackEmbedded = false;
  std::size_t start = 0;
  for (int line = 0; start < fonts.size(); ++line) {
    auto end = fonts.find('\n', start);
    if (end == std::string::npos)
      end = fonts.size();
    const std::string text = fonts.substr(start, end - start);
    start = end + 1;
    if (line < 2 || text.find("OpenSans") != std::string::npos)
      continue;
    fallbackEmbedded = fallbackEmbedded || text.find(" yes ") != std::string::npos;
  }
  EXPECT_TRUE(fallbackEmbedded) << fonts;
}

TEST_F(NutritionPdf, AGeneCardTallerThanAPageIsCutBetweenItsPartsNotRefused) {
  std::string longText;
  for (int i = 1; i <= 300; ++i)
    longText += "Sentence number " + std::to_string(i) + " of a very long text. ";
  // Pages of text in one of the card's two boxes, a line in the other.
  const fs::path file = build(oneRowReport({{"geneFunction", longText + "the gene's end"},
                                            {"consequences", "The variant's end."},
                                            {"encourage", "Leafy greens"}}),
                              false, "tall.pdf");
  int status = 0;
  run("qpdf --check '" + file.string() + "'", &status);
  EXPECT_EQ(status, 0);
  const std::string all = run("pdftotext '" + file.string() + "' -");
  for (const char* end : {"the gene's end", "The variant's end.", "Consider: Leafy greens"})
    EXPECT_THAT(all, HasSubstr(end));
  EXPECT_GE(pageCount(run("pdfinfo '" + file.string() + "'")), 4);
}

}  // namespace
}  // namespace ov
