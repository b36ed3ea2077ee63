#include "app/pathway_patterns/pattern_pdf_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/pdf/nutrition_report_pdf.h"
#include "app/pathway_patterns/detox_pattern_insight.h"
#include "pdf/document.h"
#include "pdf/recording_canvas.h"
#include "platform/async/completer.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"
#include "tests/app/pathway_patterns/pattern_fixtures.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using json::Json;

PatternPdfData data(std::vector<std::string> shown, PatternResult result) {
  auto r = test::reference(
      {test::edge("MTHFR", "MTR", "cycle"), test::edge("MTR", "SHMT1", "cycle"),
       test::edge("SHMT1", "MTHFR", "cycle"), test::edge("CPOX4", "GSTP1", "metal")},
      std::move(shown));
  r.version = "simulated-1";
  return {std::make_shared<const PatternReference>(std::move(r)),
          std::make_shared<const PatternResult>(std::move(result))};
}

PatternResult folatePattern() {
  PatternResult result;
  result.area = "Folate & methionine";
  result.areaScores = {{"Folate & methionine", 0.5}};
  result.links = {{"MTHFR", "MTR", "cycle", 0.95, {"MTHFR", "MTR"}}};
  result.areaLinks = result.links;
  result.activities = {{"MTHFR", 0.8}, {"MTR", 1.5}};
  return result;
}

class PatternPdfLayout : public pdf_tools::PanelPdfTest {
 protected:
  PatternPdfLayout() : doc_({"t"}, pdf::FontTheme::helvetica(), fonts_) {}
  pdf::RecordingCanvas paint(const pdf::BlockPtr& block, double width, pdf::Size* size = nullptr) {
    const pdf::Size laid = block->layout(doc_.layoutContext(), width);
    if (size != nullptr)
      *size = laid;
    pdf::RecordingCanvas canvas;
    canvas.beginPage({612, 2000});
    block->paint(canvas, {0, 0});
    return canvas;
  }
  std::vector<std::string> texts(const pdf::Blocks& blocks) {
    std::vector<std::string> out;
    for (const auto& block : blocks) {
      const pdf::RecordingCanvas canvas = paint(block, 540);
      for (const auto& op : canvas.ops()) {
        if (op.kind == pdf::RecordingCanvas::Kind::text)
          out.push_back(op.text);
      }
    }
    return out;
  }
  pdf::Document doc_;
};

TEST_F(PatternPdfLayout, HeavyMetalsOnLetterIsA516By165DrawingWithThreeBoxes) {
  EXPECT_DOUBLE_EQ(pattern_pdf::height(516, "Heavy metals"), 165.12);
  EXPECT_DOUBLE_EQ(pattern_pdf::height(516, "Folate & methionine"), 258);
  EXPECT_DOUBLE_EQ(pattern_pdf::boxWidth("CYBA/GCLC"), 53.1);
  PatternResult result;
  result.activities = {{"GSTP1", 1.0}};
  pdf::Size size;
  const auto canvas =
      paint(patternPdfDiagram(data({"Heavy metals"}, result), "Heavy metals", 516), 516, &size);
  EXPECT_DOUBLE_EQ(size.width, 516);
  EXPECT_NEAR(size.height, 165.12, 1e-9);
  std::vector<std::string> genes;
  std::vector<double> boxWidths;
  for (const auto& op : canvas.ops()) {
    if (op.kind == pdf::RecordingCanvas::Kind::text)
      genes.push_back(op.text);
    if (op.kind == pdf::RecordingCanvas::Kind::fill && std::abs(op.bounds.height - 14) < 1e-6)
      boxWidths.push_back(op.bounds.width);
  }
  EXPECT_EQ(genes, (std::vector<std::string>{"CPOX4", "CYBA/GCLC", "GSTP1"}));
  ASSERT_EQ(boxWidths.size(), 3u);
  EXPECT_NEAR(boxWidths[1], 53.1, 1e-9);
  // The loaded GSTP1 box is tinted red; the link CPOX4 -> GSTP1 is drawn as a line.
  const auto lines = std::count_if(canvas.ops().begin(), canvas.ops().end(), [](const auto& op) {
    return op.kind == pdf::RecordingCanvas::Kind::stroke && op.lineWidth == 0.7;
  });
  EXPECT_GE(lines, 1);
}

TEST_F(PatternPdfLayout, AreaCaptionOnlyWithSeveralShownAreas) {
  const auto one =
      texts(patternPdfSection(data({"Folate & methionine"}, PatternResult{}), {}, 540));
  EXPECT_EQ(std::count(one.begin(), one.end(), "Folate & methionine"), 0);
  EXPECT_NE(std::find(one.begin(), one.end(), "No step stands out"), one.end());
  const auto two = texts(
      patternPdfSection(data({"Folate & methionine", "Heavy metals"}, PatternResult{}), {}, 540));
  EXPECT_EQ(std::count(two.begin(), two.end(), "Folate & methionine"), 1);
}

TEST_F(PatternPdfLayout, PatternRowsSayTheReferenceIsSimulated) {
  const auto lines =
      texts(patternPdfSection(data({"Folate & methionine"}, folatePattern()),
                              {test::row("MTHFR", "rs1", "unfavorable_hom", "Methylfolate"),
                               test::row("MTR", "rs2", "het")},
                              540));
  const auto has = [&](const std::string& t) {
    return std::find(lines.begin(), lines.end(), t) != lines.end();
  };
  EXPECT_TRUE(has("MTHFR to MTR"));
  EXPECT_TRUE(has("folate cycle: 5-MTHF to MTR"));
  EXPECT_TRUE(has("more loaded than\n95% of Orvanta users"));
  EXPECT_TRUE(has(kSimulatedReferenceNote));
  EXPECT_TRUE(has("What to focus on from your report"));
}

TEST_F(PatternPdfLayout, QpdfAcceptsTheReportWithAndWithoutTheSection) {
  const LegacyReport report =
      LegacyReport::fromJson(pdf_tools::sampleJson("nutrition_sample.json"));
  NutritionPdfOptions plain;
  const auto without = save(async::runUntilComplete(buildNutritionReportPdf(
                                report, pdf::PageFormat::letter(), pdfContext_, plain)),
                            "without.pdf");
  NutritionPdfOptions with;
  with.patternSection = patternPdfSection(
      data({"Folate & methionine", "Heavy metals"}, folatePattern()), variantsOf(report), 540);
  const auto withSection = save(async::runUntilComplete(buildNutritionReportPdf(
                                    report, pdf::PageFormat::letter(), pdfContext_, with)),
                                "with.pdf");
  const std::string textWith = pdf_tools::run("pdftotext '" + withSection.string() + "' -");
  const std::string textWithout = pdf_tools::run("pdftotext '" + without.string() + "' -");
  EXPECT_NE(textWith.find("Your pathway pattern"), std::string::npos);
  EXPECT_NE(textWith.find("Changed by your variants"), std::string::npos);
  EXPECT_EQ(textWithout.find("Your pathway pattern"), std::string::npos);
  // The detox panel never carries it.
  with.detox = true;
  const auto detox = save(async::runUntilComplete(buildNutritionReportPdf(
                              report, pdf::PageFormat::letter(), pdfContext_, with)),
                          "detox.pdf");
  EXPECT_EQ(pdf_tools::run("pdftotext '" + detox.string() + "' -").find("Your pathway pattern"),
            std::string::npos);
}

// Effects that never come, counted.
struct SilentApi {
  int queries = 0;
  std::vector<async::Completer<cloud::GraphQLResponse>> pending;
  PathwayEffectsService::Query query() {
    return [this](cloud::GraphQLRequest) -> async::Task<cloud::GraphQLResponse> {
      ++queries;
      async::Completer<cloud::GraphQLResponse> answer;
      pending.push_back(answer);
      co_return co_await answer.wait();
    };
  }
};

TEST(PatternPdfLoad, NoIdOrASampleFetchesNothingAndASlowFetchTimesOut) {
  assets::AssetBundle bundle(testing::sourceDir() / "assets");
  SilentApi api;
  PathwayPatternServices services(bundle, api.query(), nullptr);
  const LegacyReport report = LegacyReport::fromJson(
      {{"schema", "ov.legacy_report.v1"}, {"panel", "nutrition"}, {"custID", "C1"}});
  EXPECT_FALSE(async::runUntilComplete(loadPatternForPdf(report, "", services)));
  Json sampleDoc = pdf_tools::sampleJson("nutrition_sample.json");
  EXPECT_FALSE(async::runUntilComplete(
      loadPatternForPdf(LegacyReport::fromJson(sampleDoc), "C1", services)));
  EXPECT_EQ(api.queries, 0);

  testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(async::runUntilComplete(
      loadPatternForPdf(report, "C1", services, std::chrono::milliseconds(300))));
  EXPECT_EQ(api.queries, 1);
  const auto& lines = diagnostics.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Pathway pattern for PDF failed: timed out"), std::string::npos)
      << lines.back();
  // The abandoned fetch is still the one in flight: a second wait joins it.
  EXPECT_FALSE(async::runUntilComplete(
      loadPatternForPdf(report, "C1", services, std::chrono::milliseconds(100))));
  EXPECT_EQ(api.queries, 1);
}

}  // namespace
}  // namespace ov
