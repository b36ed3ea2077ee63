#include "app/legacy_reports/pdf/depression_report_pdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/legacy_reports/panels/depression_logic.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using pdf_tools::pageCount;
using pdf_tools::pageLines;
using pdf_tools::run;
using pdf_tools::sampleJson;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace fs = std::filesystem;

LegacyReport withSideEffects(const json::Json& main, const std::optional<json::Json>& companion) {
  const auto report = LegacyReport::fromJson(main);
  if (!companion)
    return report;
  return report.withCompanions({{"side_effects", LegacyReport::fromJson(*companion)}});
}

class DepressionPdf : public pdf_tools::PanelPdfTest {
 protected:
  // `check`: qpdf --check must pass. Cairo 1.16 writes a broken cross-reference entry into any
  // PDF with a link annotation, which qpdf reports (and repairs); those files skip the check.
  fs::path build(const LegacyReport& report, const std::string& name, bool check = true) {
    return save(async::runUntilComplete(buildDepressionReportPdf(
                    report, pdf::PageFormat::letter(), pdfContext_, {.printedAt = printed_})),
                name, check);
  }
};

TEST_F(DepressionPdf, CustomerReportHasMetadataFootersAndRunningHeaders) {
  json::Json main = sampleJson("depression_sample.json");
  main["source"] = "customer";
  main["custID"] = "C-77";
  const fs::path file =
      build(withSideEffects(main, sampleJson("depression_side_effects_sample.json")), "c.pdf");
  const std::string info = run("pdfinfo '" + file.string() + "'");
  EXPECT_THAT(info, HasSubstr("Title:           Depression Panel"));
  EXPECT_THAT(info, HasSubstr("Author:          Orvanta"));
  EXPECT_THAT(info, HasSubstr("Creator:         Orvanta app"));
  const int pages = pageCount(info);
  ASSERT_GE(pages, 3);
  expectPrintedFurniture(file, pages, "Depression Panel", "C-77");
  const std::string all = text(file);
  for (const char* expected :
       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one sentence, split for its length
       {"Some studies were done in one population (European, East Asian, African American, Han "
        "Chinese).",
        "16 published findings across", "9 published findings on", "Side-effect risk",
        "Treatment map", "Most favorable: better", "Response by medication", "Medication summary",
        "SIDE-EFFECT RISK ALLELES YOU CARRY", "Not read from your data", "Dose finding",
        "Studied in: East Asian", "These are research associations, not prescriptions"}) {
    EXPECT_THAT(all, HasSubstr(expected));
  }
  EXPECT_THAT(all, Not(HasSubstr("Sample report")));
}

TEST_F(DepressionPdf, SampleIsMarkedInEveryFooter) {
  const fs::path file = build(withSideEffects(sampleJson("depression_sample.json"),
                                              sampleJson("depression_side_effects_sample.json")),
                              "s.pdf");
  const int pages = pageCount(run("pdfinfo '" + file.string() + "'"));
  ASSERT_GE(pages, 2);
  for (int page = 1; page <= pages; ++page)
    EXPECT_THAT(pageLines(file, page).back(),
                StartsWith("www.orvanta.example · Sample report · For education"))
        << "page " << page;
  // The pages as pictures, to look at.
  const fs::path artifacts = testing::artifactsDir();
  int status = 0;
  run("pdftoppm -png -r 70 '" + file.string() + "' '" + (artifacts / "depression_pdf").string() +
          "'",
      &status);
  EXPECT_EQ(status, 0);
}

TEST_F(DepressionPdf, WithoutCompanionNoSideEffectsAndMedicationRowsEndInDash) {
  const json::Json main = sampleJson("depression_sample.json");
  const LegacyReport report = withSideEffects(main, std::nullopt);
  const fs::path file = build(report, "alone.pdf");
  const std::string all = text(file);
  EXPECT_THAT(all, Not(HasSubstr("Side-effect risk")));
  EXPECT_THAT(all, Not(HasSubstr("Treatment map")));
  EXPECT_THAT(all, Not(HasSubstr("published findings on")));
  EXPECT_THAT(all, HasSubstr("Medication summary"));

  std::string layout = run("pdftotext -layout '" + file.string() + "' -");
  layout = layout.substr(layout.find("Medication summary"));
  int rows = 0;
  for (const auto& profile : buildDrugProfiles(findingsOf(report), {})) {
    std::size_t at = 0;
    while ((at = layout.find('\n', at)) != std::string::npos) {
      ++at;
      const auto first = layout.find_first_not_of(' ', at);
      if (layout.compare(first, profile.name().size() + 1, profile.name() + " ") != 0)
        continue;
      const auto end = layout.find('\n', first);
      EXPECT_THAT(layout.substr(first, end - first), EndsWith("–")) << profile.name();
      ++rows;
      break;
    }
  }
  EXPECT_GE(rows, 8);
}

TEST_F(DepressionPdf, CompanionWithoutRowsAndEmptyReport) {
  json::Json empty = sampleJson("depression_side_effects_sample.json");
  empty["sections"] = json::Json::array();
  const std::string all =
      text(build(withSideEffects(sampleJson("depression_sample.json"), empty), "e.pdf"));
  EXPECT_THAT(all, HasSubstr("0 published findings on 0 side effects."));
  EXPECT_THAT(all, HasSubstr("You carry none of the studied risk alleles that could be read "
                             "from your data."));
  EXPECT_THAT(all, HasSubstr("No medication has both response and side-effect studies that "
                             "could be read from your data."));

  json::Json bare{{"schema", LegacyReport::kSchema}, {"panel", "depression"}};
  const std::string nothing = text(build(LegacyReport::fromJson(bare), "bare.pdf"));
  EXPECT_THAT(nothing, HasSubstr("0 published findings across 0 kinds of treatment."));
  EXPECT_THAT(nothing, HasSubstr("No treatment-response findings in this report."));
  EXPECT_THAT(nothing, Not(HasSubstr("By medication")));
  EXPECT_THAT(nothing, Not(HasSubstr("Some studies were done")));
}

TEST_F(DepressionPdf, ControlCharactersAndCitations) {
  json::Json main = sampleJson("depression_sample.json");
  auto& first = main["sections"][0]["rows"][0];
  first["publicationHighlight"] = "Patients\u0092 response\u0081 improved";
  first["citation"] = "https://example.org/study";
  main["sections"][0]["rows"][1]["citation"] = "Smith J. A study. Journal 2001.";
  const fs::path file = build(withSideEffects(main, std::nullopt), "c1.pdf", false);
  const std::string all = text(file);
  EXPECT_THAT(all, HasSubstr("Patients’ response improved"));
  EXPECT_THAT(all, HasSubstr("Smith J. A study. Journal 2001."));
  // Only the whole web address became a link annotation.
  const std::string dump = run("qpdf --qdf --object-streams=disable '" + file.string() + "' -");
  EXPECT_THAT(dump, HasSubstr("(https://example.org/study)"));
  EXPECT_THAT(dump, Not(HasSubstr("/URI (Smith")));
}

TEST(DepressionPdfName, DatedWithTheVariantOrReport) {
  const auto report = LegacyReport::fromJson(json::Json{{"schema", LegacyReport::kSchema}});
  // 5 March 2024, midday UTC.
  EXPECT_EQ(depressionPdfFileName(report, Clock::from_time_t(1709640000)),
            "Orvanta_Depression_Report_report_2024-03-05.pdf");
  const auto wgs =
      LegacyReport::fromJson(json::Json{{"schema", LegacyReport::kSchema}, {"variant", "wgs"}});
  EXPECT_EQ(depressionPdfFileName(wgs, Clock::from_time_t(1709640000)),
            "Orvanta_Depression_Report_wgs_2024-03-05.pdf");
}

}  // namespace
}  // namespace ov
