#include "app/legacy_reports/pdf/report_pdf_frame.h"

#include <gtest/gtest.h>

#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "pdf/document.h"
#include "pdf/recording_canvas.h"
#include "pdf/text_block.h"
#include "platform/assets/install_paths.h"

namespace ov {
namespace {

LegacyReport report(const std::string& variant, bool generated) {
  json::Json doc{
      {"schema", LegacyReport::kSchema}, {"panel", "nutrition"}, {"sections", json::Json::array()}};
  if (!variant.empty())
    doc["variant"] = variant;
  if (generated)
    doc["generatedAt"] = "2025-03-05T12:00:00Z";
  return LegacyReport::fromJson(doc);
}

TEST(KitMetaLine, NamesTheSourceAndTheGenerationDate) {
  EXPECT_EQ(kitMetaLine(report("microarray", true)),
            "From your DNA test data · generated Mar 5, 2025");
  EXPECT_EQ(kitMetaLine(report("imputed", false)), "From your imputed (expanded) DNA data");
  EXPECT_EQ(kitMetaLine(report("wgs", false)), "From your whole-genome sequencing data");
  EXPECT_EQ(kitMetaLine(report("chip-v2", false)), "chip-v2");
  EXPECT_EQ(kitMetaLine(report("", true)), "generated Mar 5, 2025");
  EXPECT_EQ(kitMetaLine(report("", false)), "");
}

class KitLayout : public ::testing::Test {
 protected:
  KitLayout() : doc_({"t"}, pdf::FontTheme::helvetica(), fonts_) {}
  pdf::RecordingCanvas paint(const pdf::BlockPtr& block, double width = 540) {
    block->layout(doc_.layoutContext(), width);
    pdf::RecordingCanvas canvas;
    canvas.beginPage({612, 792});
    block->paint(canvas, {0, 0});
    return canvas;
  }
  pdf::FontProvider fonts_{assets::programAssetsDir() / "fonts"};
  pdf::Document doc_;
};

std::vector<std::string> texts(const pdf::RecordingCanvas& canvas) {
  std::vector<std::string> out;
  for (const auto& op : canvas.ops()) {
    if (op.kind == pdf::RecordingCanvas::Kind::text)
      out.push_back(op.text);
  }
  return out;
}

TEST_F(KitLayout, CustomerIdLinesOnlyWhenThereIsAnId) {
  EXPECT_EQ(texts(paint(kitTitleBlock("", "", "Panel").front())),
            (std::vector<std::string>{"ORVANTA", "Panel"}));
  EXPECT_EQ(texts(paint(kitTitleBlock("C7", "meta", "Panel").front())),
            (std::vector<std::string>{"ORVANTA", "Panel", "meta", "Customer ID: C7"}));
  EXPECT_EQ(texts(paint(kitRunningHeader("Panel", ""))),
            (std::vector<std::string>{"Orvanta", "Panel"}));
  EXPECT_EQ(texts(paint(kitRunningHeader("Panel", "C7"))),
            (std::vector<std::string>{"Orvanta", "Panel", "Customer ID: C7"}));
  EXPECT_EQ(kitTitleBlock("", "", "Panel", true).size(), 2u);
}

TEST_F(KitLayout, FooterNamesTheGivenSiteAndThePage) {
  EXPECT_EQ(texts(paint(kitFooter({2, 3}, "reports.example.test", "Printed Mar 5, 2025"))),
            (std::vector<std::string>{
                "reports.example.test · Printed Mar 5, 2025 · For education, not medical advice",
                "Page 2 of 3"}));
}

TEST_F(KitLayout, BarLeavesOutEmptySegmentsAndSharesTheWidthByCount) {
  auto canvas = paint(
      kitBar(
          {{"a", report_pdf::kRed, 3}, {"b", report_pdf::kAmber, 0}, {"c", report_pdf::kGreen, 1}},
          8),
      401.2);
  ASSERT_EQ(canvas.ops().size(), 2u);
  EXPECT_DOUBLE_EQ(canvas.ops()[0].bounds.width, 300);
  EXPECT_DOUBLE_EQ(canvas.ops()[1].bounds.x, 301.2);
  EXPECT_DOUBLE_EQ(canvas.ops()[1].bounds.width, 100);
  auto empty = paint(kitBar({{"a", report_pdf::kRed, 0}}, 6));
  ASSERT_EQ(empty.ops().size(), 1u);
  EXPECT_EQ(empty.ops()[0].color.toHex(), "#CFD8DC");
  EXPECT_DOUBLE_EQ(empty.ops()[0].bounds.height, 6);
}

TEST_F(KitLayout, LegendListsZeroCounts) {
  EXPECT_EQ(texts(paint(kitLegend({{"Typical", report_pdf::kGreen, 0}}))),
            std::vector<std::string>{"Typical 0"});
}

TEST_F(KitLayout, ShortFlowCardIsOneFramedPart) {
  auto blocks = kitFlowCard({{"One short paragraph.", report_pdf::kBody}},
                            pdf::text("Head", report_pdf::kBodyBold), report_pdf::kTeal);
  ASSERT_EQ(blocks.size(), 1u);
  auto canvas = paint(blocks.front());
  int hairlines = 0;
  for (const auto& op : canvas.ops()) {
    if (op.kind == pdf::RecordingCanvas::Kind::fill && op.color.toHex() == "#E1E5E8")
      ++hairlines;
  }
  EXPECT_EQ(hairlines, 3);  // top, right and bottom
}

TEST_F(KitLayout, FlowCardWithALongFirstSentenceKeepsItsHeadAlone) {
  const std::string first = "A" + std::string(190, 'x') + ".";
  auto blocks = kitFlowCard({{first + " Second.", report_pdf::kBody}},
                            pdf::text("Head", report_pdf::kBodyBold), report_pdf::kTeal);
  ASSERT_EQ(blocks.size(), 2u);
  auto head = paint(blocks[0]);
  for (const auto& op : head.ops())
    EXPECT_NE(op.text, first + " Second.");
  auto rest = paint(blocks[1]);
  bool found = false;
  for (const auto& op : rest.ops())
    found = found || op.text == first + " Second.";
  EXPECT_TRUE(found);
  // The paragraph part may continue on the next page.
  EXPECT_FALSE(blocks[1]->breaks().empty());
}

}  // namespace
}  // namespace ov
