#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/legacy_reports/pdf/lactation_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "pdf/recording_canvas.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"

namespace ov {
namespace {

using namespace lactation;

using json::Json;
using pdf_tools::pageCount;
using pdf_tools::run;
using pdf_tools::sampleJson;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

Json lactationDoc(const Json& rows, const std::string& gender = "F") {
  return {{"schema", LegacyReport::kSchema},
          {"panel", "lactation"},
          {"variant", "microarray"},
          {"custID", "C-9"},
          {"source", "customer"},
          {"gender", gender},
          {"sections", Json::array({Json{{"id", "all"}, {"rows", rows}}})}};
}

Json row(const std::string& rsid, const std::string& gene, const std::string& genotype,
         const std::string& zygosity, const Json& more = Json::object()) {
  Json out{{"rsid", rsid}, {"gene", gene}, {"genotype", genotype}, {"zygosity", zygosity}};
  out.update(more);
  return out;
}

class LactationPdf : public pdf_tools::PanelPdfTest {
 protected:
  StudyLinkOf studyAddress = [this](const StudyNote& note) { return studyLink(note, settings_); };

  fs::path lactation(const Json& doc, const std::string& name) {
    return save(async::runUntilComplete(
                    buildLactationReportPdf(LegacyReport::fromJson(doc), pdf::PageFormat::letter(),
                                            pdfContext_, studyAddress, printed_)),
                name);
  }
  std::string info(const fs::path& file) { return run("pdfinfo '" + file.string() + "'"); }
  std::string text(const fs::path& file) { return run("pdftotext '" + file.string() + "' -"); }

  // What the document draws, page by page, on a recording canvas.
  std::vector<pdf::RecordingCanvas::Op> drawn(const Json& doc) {
    auto document = async::runUntilComplete(
        composePanelPdf(lactationReportPanel(LegacyReport::fromJson(doc), studyAddress, printed_),
                        pdf::PageFormat::letter(), pdfContext_));
    pdf::RecordingCanvas canvas;
    document->render(canvas);
    return canvas.ops();
  }
};

// The rail of the highlight tile whose headline is `label`: the 3 pt strip drawn after its texts
// (a box draws its borders over its content).
std::optional<pdf::Color> railOf(const std::vector<pdf::RecordingCanvas::Op>& ops,
                                 const std::string& label) {
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].kind != pdf::RecordingCanvas::Kind::text || ops[i].text != label)
      continue;
    for (std::size_t j = i + 1; j < ops.size() && j < i + 12; ++j) {
      if (ops[j].kind == pdf::RecordingCanvas::Kind::fill &&
          std::abs(ops[j].bounds.width - 3) < 0.01)
        return ops[j].color;
    }
  }
  return std::nullopt;
}

TEST_F(LactationPdf, SampleWithItsMilkGroupTopicsAndFooters) {
  const fs::path sample = lactation(sampleJson("lactation_sample.json"), "lactation_sample.pdf");
  ASSERT_GE(expectSampleDocument(sample, "Lactation Panel"), 2);
  const std::string all = text(sample);
  for (const char* expected : {"YOUR MILK GROUP",
                               "Group 2: Non-secretor, Lewis-positive",
                               "Group 2 · You",
                               "Secretor status (FUT2)",
                               "Non-secretor",
                               "Lewis-positive",
                               "estimated",
                               "What the studies show: Group 2 (your group)",
                               "Other milk groups",
                               "Group 4: Non-secretor, Lewis-negative",
                               "https://pmc.ncbi.nlm.nih.gov/articles/PMC8561252/",
                               "No lower-DHA pattern",
                               "3 of 6 choline genes carry a variant",
                               "By topic",
                               "Milk sugars (secretor & Lewis)",
                               "Not in your data (1): FUT3 rs3894326",
                               "Study of the child's genotype",
                               "Couldn't be matched",
                               "Other findings",
                               "These are associations from studies of groups of people"}) {
    EXPECT_THAT(all, HasSubstr(expected)) << expected;
  }
  // No male note for a female genome, and no references section.
  EXPECT_THAT(all, Not(HasSubstr("male genome")));
  EXPECT_THAT(all, Not(HasSubstr("References (")));
}

TEST_F(LactationPdf, PrintedReportOfAMaleGenomeWithoutGroup) {
  const fs::path file = lactation(lactationDoc(Json::array({row("rs601338", "FUT2", "AG", "het"),
                                                            row("rs1047781", "FUT2", "AT", "het")}),
                                               "M"),
                                  "lactation_male.pdf");
  expectPrintedFurniture(file, pageCount(info(file)), "Lactation Panel", "C-9");
  const std::string all = text(file);
  EXPECT_THAT(all, HasSubstr("Your data is from a male genome"));
  EXPECT_THAT(all, HasSubstr("Not determined from your data"));
  EXPECT_THAT(all, HasSubstr("Uncertain"));
  // Without a group: the details of all four groups, none as the user's, and no list of others.
  for (const char* heading : {"What the studies show: Group 1: Secretor, Lewis-positive",
                              "What the studies show: Group 4: Non-secretor, Lewis-negative"})
    EXPECT_THAT(all, HasSubstr(heading)) << heading;
  EXPECT_THAT(all, Not(HasSubstr("(your group)")));
  EXPECT_THAT(all, Not(HasSubstr("Other milk groups")));
  EXPECT_THAT(all, Not(HasSubstr("· You")));
  EXPECT_THAT(all, HasSubstr("Not determined"));
  EXPECT_THAT(all, HasSubstr("0 of 0 choline genes carry a variant"));

  const fs::path lower =
      lactation(lactationDoc(Json::array({row("rs601338", "FUT2", "GG", "favorable_hom")}), "m"),
                "lactation_lower_m.pdf");
  EXPECT_THAT(text(lower), Not(HasSubstr("male genome")));
}

TEST_F(LactationPdf, WeakSecretorLewisPositiveIsGroupOne) {
  const std::string all = text(
      lactation(lactationDoc(Json::array({row("rs601338", "FUT2", "GG", "favorable_hom"),
                                          row("rs1047781", "FUT2", "TT", "unfavorable_hom"),
                                          row("rs28362459", "FUT3", "TT", "favorable_hom",
                                              {{"expectedAllele", "T"}, {"variantAllele", "G"}})})),
                "lactation_weak.pdf"));
  EXPECT_THAT(all, HasSubstr("Group 1: Secretor, Lewis-positive"));
  EXPECT_THAT(all, HasSubstr("Weak secretor"));
  EXPECT_THAT(all, HasSubstr("Group 1 · You"));
}

TEST_F(LactationPdf, HighlightRails) {
  const auto dha = [](const std::string& second) {
    return Json::array(
        {row("rs1535", "FADS2", "AG", "het"), row("rs174448", "FADS2", "AG", second)});
  };
  const auto choline = [](int carriers) {
    Json rows = Json::array();
    for (int i = 0; i < carriers; ++i)
      rows.push_back(row("rs" + std::to_string(10 + i), "PEMT", "CT", "het"));
    rows.push_back(row("rs99", "BHMT", "GG", "favorable_hom"));
    return rows;
  };
  using report_pdf::kAmber;
  using report_pdf::kGreen;
  using report_pdf::kRed;
  EXPECT_EQ(railOf(drawn(lactationDoc(dha("het"))), "No lower-DHA pattern"), kGreen);
  EXPECT_EQ(railOf(drawn(lactationDoc(dha("unfavorable_hom"))), "Genes point to lower milk DHA"),
            kRed);
  EXPECT_EQ(railOf(drawn(lactationDoc(choline(0))), "0 of 1 choline genes carry a variant"),
            kGreen);
  EXPECT_EQ(railOf(drawn(lactationDoc(choline(3))), "3 of 4 choline genes carry a variant"),
            kAmber);
  EXPECT_EQ(railOf(drawn(lactationDoc(choline(4))), "4 of 5 choline genes carry a variant"), kRed);
  EXPECT_EQ(railOf(drawn(lactationDoc(Json::array())), "Not determined"), report_pdf::kMidGrey);
}

TEST_F(LactationPdf, TopicsRowsAndMends) {
  const std::string longHighlight = [] {
    std::string text;
    for (int i = 0; i < 400; ++i)
      text += "A very long study note that goes on. ";
    return text;
  }();
  const fs::path file = lactation(
      lactationDoc(Json::array(
          {row("rs4988235", "", "AG", "het",
               {{"citation", "Smith et al. 2020, see https://example.org/x"},
                {"publicationHighlight", "Lactase \u0093persistence\u0094 \u0085 note"}}),
           row("rs9", "FTO", "T", "favorable_hemi", {{"citation", "https://example.org/fto"}}),
           row("rs1", "SLC30A2", "N/A", "no_call"), row("rs2", "SLC30A2", "--", "no_call"),
           row("rs7", "OXTR", "AG", "het", {{"publicationHighlight", longHighlight}})})),
      "lactation_rows.pdf");
  const std::string all = text(file);
  // "Other findings" without a description line.
  EXPECT_THAT(all, HasSubstr("Other findings"));
  // A hemizygous row: "Couldn't be matched" and a dash instead of pips.
  EXPECT_THAT(all, HasSubstr("Couldn't be matched"));
  EXPECT_THAT(all, HasSubstr("Your genotype: T"));
  // A topic whose rows were all not called.
  EXPECT_THAT(all, HasSubstr("None of these were in your data."));
  EXPECT_THAT(all, HasSubstr("Not in your data (2): SLC30A2 rs1, SLC30A2 rs2"));
  EXPECT_THAT(all, HasSubstr("Not in your data"));
  // C1 punctuation mapped.
  EXPECT_THAT(all, HasSubstr("Lactase \u201cpersistence\u201d \u2026 note"));
  // A finding taller than a page is cut instead of failing the document.
  EXPECT_GE(pageCount(info(file)), 3);

  const auto ops = drawn(lactationDoc(Json::array(
      {row("rs4988235", "", "AG", "het",
           {{"citation", "Smith et al. 2020, see https://example.org/x"}}),
       row("rs9", "FTO", "T", "favorable_hemi", {{"citation", " https://example.org/fto "}})})));
  std::vector<std::string> links;
  std::vector<std::string> texts;
  for (const auto& op : ops) {
    if (op.kind == pdf::RecordingCanvas::Kind::link)
      links.push_back(op.text);
    if (op.kind == pdf::RecordingCanvas::Kind::text)
      texts.push_back(op.text);
  }
  // The topic's head: its title, then straight the legend of its bar.
  const auto title = std::find(texts.begin(), texts.end(), "Other findings");
  ASSERT_NE(title, texts.end());
  ASSERT_NE(title + 1, texts.end());
  EXPECT_EQ(*(title + 1), "Expected 0");
  // The hemizygous row's pips are a dash.
  const auto fto = std::find(texts.begin(), texts.end(), "FTO");
  ASSERT_NE(fto, texts.end());
  ASSERT_GE(texts.end() - fto, 3);
  EXPECT_EQ(*(fto + 1), "rs9");
  EXPECT_EQ(*(fto + 2), "\u2013");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Couldn't be matched"), 1);
  // Only a whole web address links; a citation with text around one does not.
  EXPECT_EQ(std::count(links.begin(), links.end(), "https://example.org/fto"), 1);
  EXPECT_EQ(std::count(links.begin(), links.end(), "https://example.org/x"), 0);
  EXPECT_EQ(std::count(links.begin(), links.end(), "Smith et al. 2020, see https://example.org/x"),
            0);
}

TEST(LactationPdfName, DatedWithTheVariant) {
  // 5 March 2024, midday UTC.
  const auto when = Clock::from_time_t(1709640000);
  EXPECT_EQ(
      lactationPdfFileName(
          LegacyReport::fromJson({{"schema", LegacyReport::kSchema}, {"variant", "wgs"}}), when),
      "Orvanta_Lactation_Report_wgs_2024-03-05.pdf");
  EXPECT_EQ(lactationPdfFileName(LegacyReport::fromJson({{"schema", LegacyReport::kSchema}}), when),
            "Orvanta_Lactation_Report_report_2024-03-05.pdf");
}

// The example.org addresses the file links to (the milk groups' study links go elsewhere).
std::vector<std::string> citationLinks(const fs::path& file) {
  std::vector<std::string> out;
  for (auto& uri : pdf_tools::linkUris(file)) {
    if (uri.find("example.org") != std::string::npos)
      out.push_back(std::move(uri));
  }
  return out;
}

TEST_F(LactationPdf, CitationLinksCoverOneWholeAddressOnly) {
  const std::string words = "Smith J, Lee K. Milk oligosaccharides in a cohort of 412 mothers. ";
  std::string longText;
  while (longText.size() < 4096)
    longText += words;
  std::string longAddress = "https://example.org/";
  while (longAddress.size() < 4096)
    longAddress += "segment-" + std::to_string(longAddress.size()) + "/";
  struct Case {
    std::string citation;
    std::vector<std::string> links;
  };
  const std::vector<Case> cases{
      {"https://example.org/a then the study's title", {}},
      {"Smith et al. 2020 https://example.org/b", {}},
      {"https://example.org/c https://example.org/d", {}},
      {"https://example.org/e \xC3\xBC", {}},
      {"https://example.org/f", {"https://example.org/f"}},
      {"https://example.org/g " + longText, {}},
      // An address wrapped over many lines is one link, written once.
      {longAddress, {longAddress}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.citation.substr(0, 60));
    const fs::path file = lactation(
        lactationDoc(Json::array({row("rs4988235", "", "AG", "het", {{"citation", c.citation}})})),
        "citation_" + std::to_string(index++) + ".pdf");
    EXPECT_EQ(citationLinks(file), c.links);
    EXPECT_LT(fs::file_size(file), 300u * 1024);
  }
}

}  // namespace
}  // namespace ov
