/*
 * Builds the whole-genome and basic critical reports from JSON rows and checks the saved PDFs.
 * Most checks read the extracted text, flattened to one line by flat(), and compare sentences,
 * counts and the order of the cards. Link targets are looked up in the raw file bytes, and colours
 * by drawing the composed panel onto a canvas that records its operations, since extracted text
 * shows neither. The fixture's options() gives both builders the same link maker and print time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/legacy_reports/pdf/critical_report_pdf.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "pdf/recording_canvas.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"

namespace ov {
namespace {

using json::Json;
using pdf_tools::pageCount;
using pdf_tools::run;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

Json doc(const std::string& panel, const Json& rows, const Json& extra = Json::object(),
         const std::string& variant = "") {
  // Both panels keep their rows in one section with the id "critical". `extra` lands under the
  // summary, where the whole-genome report finds its totals and conditions.
  return {{"schema", LegacyReport::kSchema},
          {"panel", panel},
          {"variant", variant},
          {"custID", "C-7"},
          {"source", "customer"},
          {"summary", {{"extra", extra}}},
          {"sections", Json::array({{{"id", "critical"}, {"rows", rows}}})}};
}

Json wgsRow(const std::string& rsid, const std::string& pathogenicity,
            const std::string& zygosity = "het") {
  // The classification is repeated in the condition name, so each card has a text of its own by
  // which its position on the page can be found.
  return {{"rsid", rsid},
          {"gene", "MLH1"},
          {"genotype", "AG"},
          {"zygosity", zygosity},
          {"condition", "Lynch " + pathogenicity},
          {"pathogenicity", pathogenicity}};
}

Json basicRow(const std::string& rsid, const std::string& zygosity, const std::string& condition,
              const std::string& gene = "G") {
  // Rows that name no gene share "G", which matters where a test expects a number of distinct
  // genes.
  return {{"rsid", rsid},
          {"gene", gene},
          {"genotype", "AG"},
          {"zygosity", zygosity},
          {"condition", condition}};
}

// Text with pdftotext's line breaks made blanks.
std::string flat(std::string text) {
  // Wrapped lines would otherwise split an expected sentence at a place that depends on fonts and
  // widths. One blank replaces one line break, so the length stays the same.
  for (char& c : text)
    if (c == '\n')
      c = ' ';
  return text;
}

class CriticalPdf : public pdf_tools::PanelPdfTest {
 protected:
  CriticalPdfOptions options() {
    return {.pubmed = [](const std::string& id) { return "https://pubmed.example/" + id + "/"; },
            .printedAt = printed_};
  }
  fs::path wgs(const Json& d, const std::string& name) {
    return save(async::runUntilComplete(buildCriticalWgsReportPdf(
                    LegacyReport::fromJson(d), pdf::PageFormat::letter(), pdfContext_, options())),
                name);
  }
  fs::path basic(const Json& d, const std::string& name) {
    return save(async::runUntilComplete(buildCriticalBasicReportPdf(
                    LegacyReport::fromJson(d), pdf::PageFormat::letter(), pdfContext_, options())),
                name);
  }
  std::string info(const fs::path& file) { return run("pdfinfo '" + file.string() + "'"); }
};

TEST_F(CriticalPdf, WholeGenomeWithoutRowsOrConditions) {
  const fs::path file = wgs(doc("critical_wgs", Json::array()), "wgs_empty.pdf");
  const std::string meta = info(file);
  EXPECT_THAT(meta, HasSubstr("Title:           WGS Critical Genetics Report"));
  EXPECT_THAT(meta, HasSubstr("Author:          Orvanta"));
  // `this->` is needed because the local variable hides the fixture's method of the same name,
  // even within its own initializer.
  const std::string text = flat(this->text(file));
  EXPECT_THAT(text, HasSubstr("No variants classed as pathogenic were found"));
  EXPECT_THAT(text, HasSubstr("0 known disease locations checked in 0 conditions (ACMG list) · 0 "
                              "variants found"));
  EXPECT_THAT(text, HasSubstr("None."));
  EXPECT_THAT(text, HasSubstr("No condition summary in this report."));
  EXPECT_THAT(text, Not(HasSubstr("Variants found, by ClinVar classification")));
  EXPECT_THAT(text, Not(HasSubstr("Detected in your DNA data.")));
  expectPrintedFurniture(file, pageCount(meta), "WGS Critical Genetics Report", "C-7");
}

TEST_F(CriticalPdf, WholeGenomeVariantsLinksAndConditions) {
  // With "N/A" for an rsid the card has to name the location instead.
  Json located = wgsRow("N/A", "Pathogenic");
  located["location"] = "chr1:12345";
  located["inheritance"] = "Autosomal recessive";
  located["pmids"] = Json::array({"11", "12", "13", "14", "15", "16", "17"});
  located["ncbiBookLink"] = "https://www.ncbi.nlm.nih.gov/books/NBK1211/";
  // The classification has a second term after the semicolon and still counts as likely
  // pathogenic. Having two copies, this row must not get the carrier sentence although its
  // condition is recessive.
  Json hom = wgsRow("rs2", "Likely pathogenic; risk factor", "unfavorable_hom");
  hom["inheritance"] = "Autosomal recessive";
  // The rows are deliberately out of order, with benign first, so the order checks below can pass
  // only if the report sorts them.
  const Json rows = Json::array({wgsRow("rs9", "Benign"), wgsRow("rs8", "Uncertain significance"),
                                 located, hom, wgsRow("rs7", "")});
  // The 4 in the totals is printed as it stands, though the conditions add up to 2. Marfan has no
  // notAssessed, so its line ends after the variant count, and its single location and variant
  // test the singular wording.
  const Json extra{
      {"totals", {{"locations", 310}, {"notAssessed", 4}}},
      {"conditions",
       Json::array(
           {{{"condition", "Lynch syndrome"},
             {"genes", {"MLH1", "MSH2"}},
             {"locations", 40},
             {"detected", 0},
             {"notAssessed", 2}},
            {{"condition", "Marfan"}, {"genes", {"FBN1"}}, {"locations", 1}, {"detected", 1}}})}};
  const fs::path file = wgs(doc("critical_wgs", rows, extra, "wgs"), "wgs.pdf");
  const std::string text = flat(this->text(file));
  EXPECT_THAT(text, HasSubstr("2 variants classed as pathogenic or likely pathogenic"));
  EXPECT_THAT(text, HasSubstr("Detected in your DNA data."));
  EXPECT_THAT(text, HasSubstr("location chr1:12345"));
  EXPECT_THAT(text, HasSubstr("4 locations had a genotype this report couldn't compare"));
  EXPECT_THAT(text, HasSubstr("MLH1, MSH2 · 40 locations checked · no variants · 2 not assessed"));
  EXPECT_THAT(text, HasSubstr("FBN1 · 1 location checked · 1 variant"));
  // The carrier sentence for the het recessive row only.
  const auto sentence = text.find("One copy, and this condition is usually recessive");
  // Must stop here if nothing was found: npos + 1 wraps to 0, and the second search would start at
  // the beginning again.
  ASSERT_NE(sentence, std::string::npos);
  EXPECT_EQ(text.find("One copy, and this condition is usually recessive", sentence + 1),
            std::string::npos);
  // Pathogenic cards first, then uncertain, benign, other.
  const auto at = [&](const std::string& s) { return text.find(s); };
  // A text that is missing on the left gives npos, the largest value, and so fails the comparison.
  EXPECT_LT(at("Lynch Pathogenic"), at("Lynch Uncertain significance"));
  EXPECT_LT(at("Lynch Likely pathogenic; risk factor"), at("Lynch Uncertain significance"));
  EXPECT_LT(at("Lynch Uncertain significance"), at("Lynch Benign"));
  // Five PMID links of seven, and the book, as link annotations.
  EXPECT_THAT(text, HasSubstr("PMID 15"));
  EXPECT_THAT(text, Not(HasSubstr("PMID 16")));
  // Link targets don't appear in the extracted text. In the file a target is a string in round
  // brackets, which this search finds only while the annotations are written uncompressed.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_THAT(bytes, HasSubstr("(https://pubmed.example/15/)"));
  EXPECT_THAT(bytes, HasSubstr("(https://www.ncbi.nlm.nih.gov/books/NBK1211/)"));
  EXPECT_THAT(bytes, Not(HasSubstr("(https://pubmed.example/16/)")));
}

TEST_F(CriticalPdf, BasicStatusesCalloutsAndSources) {
  Json sourced = basicRow("rs140598", "het", "Rare thing", "APOB");
  // "ClinVar" is not a web address and gets no link, so the two addresses are numbered 1 and 2
  // without a gap.
  sourced["paperReferences"] =
      Json::array({"https://example.org/one", "ClinVar", "https://example.org/two"});
  sourced["commentary"] = "A commentary.";
  // Four rows give 3 genes (APOB, HFE and the default G) and 3 conditions, because both HFE rows
  // belong to "Iron".
  const Json rows = Json::array({sourced, basicRow("rs1800562", "unfavorable_hom", "Iron", "HFE"),
                                 basicRow("rs1799945", "het", "Iron", "HFE"),
                                 basicRow("rs999", "no_call", "Untested")});
  const fs::path file = basic(doc("critical_basic", rows, {}, "microarray"), "basic.pdf");
  EXPECT_THAT(info(file), HasSubstr("Title:           Critical Genetics Basic Report"));
  const std::string text = flat(this->text(file));
  EXPECT_THAT(text, HasSubstr("A rare variant to discuss with a doctor"));
  EXPECT_THAT(text, HasSubstr("4 locations in 3 genes linked to 3 serious, often actionable"));
  EXPECT_THAT(text, HasSubstr("Two copies of C282Y"));
  EXPECT_THAT(text, HasSubstr("Source 1"));
  EXPECT_THAT(text, HasSubstr("Source 2"));
  EXPECT_THAT(text, Not(HasSubstr("Source 3")));
  // The row carries no frequency, so this figure has to come from data the report holds itself.
  EXPECT_THAT(text, HasSubstr("Variant allele C: about 2.4% of people carry at least one copy"));
  expectPrintedFurniture(file, pageCount(info(file)), "Critical Genetics Basic Report", "C-7");

  // Colours: an amber callout for the HFE reading, not-tested and not-read tags in the darker grey
  // while the summary square and the condition's left rule stay light grey.
  auto document = async::runUntilComplete(composePanelPdf(
      criticalBasicReportPanel(
          LegacyReport::fromJson(doc("critical_basic", rows, {}, "microarray")), options()),
      pdf::PageFormat::letter(), pdfContext_));
  // The same panel is composed a second time and drawn here, as colours can't be checked from the
  // text.
  pdf::RecordingCanvas canvas;
  document->render(canvas);
  const pdf::Color light = pdf::Color::hex(0xCFD8DC);
  const pdf::Color dark = pdf::Color::hex(0x607D8B);
  const pdf::Color amber = pdf::Color::hex(report_colors::amber);
  const pdf::Color amberShade = amber.overWhite(0.1);
  bool tagDark = false, tagLight = false, rule = false, amberBox = false;
  int squares = 0;
  for (const auto& op : canvas.ops()) {
    // Tag pills are tinted with a tenth of their colour.
    if (op.kind == pdf::RecordingCanvas::Kind::fill) {
      tagDark = tagDark || op.color == dark.overWhite(0.1);
      tagLight = tagLight || op.color == light.overWhite(0.1);
    }
    // Size tells the shapes of one colour apart: a 7 by 7 square here, a tall strip 3 wide below.
    // The tolerance allows for rounding in the coordinates.
    if (op.color == light && std::abs(op.bounds.width - 7) < 0.01 &&
        std::abs(op.bounds.height - 7) < 0.01)
      ++squares;  // the legend's swatch and the condition's square
    if (op.color == light && std::abs(op.bounds.width - 3) < 0.01 && op.bounds.height > 20)
      rule = true;
    // The minimum width keeps a small tag pill with the same amber tint from passing as the
    // callout box.
    if (op.kind == pdf::RecordingCanvas::Kind::fill && op.color == amberShade &&
        op.bounds.width > 200)
      amberBox = true;
  }
  EXPECT_TRUE(tagDark);
  EXPECT_FALSE(tagLight);
  EXPECT_GE(squares, 2);
  EXPECT_TRUE(rule);
  EXPECT_TRUE(amberBox);
}

TEST_F(CriticalPdf, BasicWithoutRows) {
  const fs::path file = basic(doc("critical_basic", Json::array()), "basic_empty.pdf");
  const std::string text = flat(this->text(file));
  EXPECT_THAT(text, HasSubstr("No rare variants found in the 0 locations checked"));
  EXPECT_THAT(text, HasSubstr("0 locations in 0 genes linked to 0 serious, often actionable"));
  // The section keeps its heading when it is empty, followed by a sentence in place of the list.
  EXPECT_THAT(text, HasSubstr("Conditions"));
  EXPECT_THAT(text, HasSubstr("No locations were checked in this report."));
}

TEST_F(CriticalPdf, SampleFooters) {
  // doc() marks its report as a customer's, so the source is overwritten to get the sample footer.
  Json sample = doc("critical_basic", Json::array({basicRow("rs140598", "het", "A")}));
  sample["source"] = "sample";
  const fs::path file = basic(sample, "basic_sample.pdf");
  const int pages = pageCount(info(file));
  for (int page = 1; page <= pages; ++page)
    EXPECT_THAT(pdf_tools::pageLines(file, page).back(), HasSubstr("Sample report"));
}

TEST(CriticalPdfName, DatedWithTheVariantOrReport) {
  const auto when = Clock::from_time_t(1741089600);  // 4 March 2025, midday UTC
  const auto report = [](const std::string& variant) {
    return LegacyReport::fromJson(doc("critical_wgs", Json::array(), {}, variant));
  };
  // An empty variant is treated like a missing one, and "report" takes its place in the name.
  EXPECT_EQ(criticalWgsPdfFileName(report(""), when),
            "Orvanta_Critical_WGS_Report_report_2025-03-04.pdf");
  EXPECT_EQ(criticalWgsPdfFileName(report("wgs"), when),
            "Orvanta_Critical_WGS_Report_wgs_2025-03-04.pdf");
  EXPECT_EQ(criticalBasicPdfFileName(report("imputed"), when),
            "Orvanta_Critical_Basic_Report_imputed_2025-03-04.pdf");
}

}  // namespace
}  // namespace ov
