/*
 * Builds complete SNP and holistic PDFs from sample rows and reads them back. Most checks save the
 * bytes, validate them with qpdf and look at page counts and text through pdfinfo and pdftotext,
 * so those tools must be available. Colours and frames do not show in extracted text, so those
 * tests render the document onto a recording canvas and search its drawing operations by page. The
 * fixture supplies the fonts, assets, temporary directory and print time that the tests share.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/trait_reports/pdf/holistic_summary_pdf.h"
#include "app/trait_reports/pdf/snp_report_pdf.h"
#include "pdf/recording_canvas.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/install_paths.h"
#include "tests/app/legacy_pdf/pdf_tools.h"
#include "tests/support/comma_decimal_locale.h"
#include "tests/support/temp_dir.h"

namespace ov {
namespace {

using json::Json;
using pdf_tools::pageCount;
using pdf_tools::pageLines;
using pdf_tools::run;
using ::testing::HasSubstr;
using ::testing::Not;

// googletest makes a new fixture for each test, so the temporary directory and the files in it
// belong to one test. The members are protected because TEST_F derives a class from this one.
class TraitPdfTest : public ::testing::Test {
 protected:
  TraitPdfKit kit() { return {fonts_, assets_, "www.orvanta.example", "support@orvanta.example"}; }

  // A failed qpdf check is recorded with the tool's output, but the test goes on and the path is
  // still returned. The ASSERT macros could not be used here, since they need a function that
  // returns void.
  std::filesystem::path save(const std::string& bytes, const std::string& name) {
    const auto file = dir_.path() / name;
    // Binary mode keeps newline translation from shifting the byte offsets a PDF relies on. The
    // temporary stream closes at the end of this statement, so the file is complete before qpdf
    // opens it.
    std::ofstream(file, std::ios::binary) << bytes;
    int status = 0;
    const std::string checked = run("qpdf --check '" + file.string() + "'", &status);
    EXPECT_EQ(status, 0) << checked;
    return file;
  }
  // One page's text with every run of white space as one blank (lines wrap where they may).
  std::string text(const std::filesystem::path& file, int page = 0) {
    // Page 0 stands for the whole document. Otherwise the same number is given as first and last
    // page, and the closing dash in the command sends the text to standard output.
    const std::string range =
        page == 0 ? "" : "-f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
    std::string flat;
    for (char c : run("pdftotext " + range + "'" + file.string() + "' -")) {
      // The form feed is what pdftotext writes between pages. A blank is dropped at the start or
      // after another blank, so "A", two line breaks and "B" become "A B", and an expected phrase
      // matches wherever its line wraps.
      const bool blank = c == ' ' || c == '\n' || c == '\f';
      if (blank && (flat.empty() || flat.back() == ' '))
        continue;
      flat += blank ? ' ' : c;
    }
    return flat;
  }
  // Every page after the cover ends in the footer with the nickname, the genome and its number.
  void expectFooters(const std::filesystem::path& file, int pages, const std::string& nickname,
                     const std::string& version) {
    // Starts at 2 because the cover carries no footer.
    for (int page = 2; page <= pages; ++page) {
      const auto lines = pageLines(file, page);
      // Stops before back() is called on an empty list. Inside a helper this leaves the helper
      // alone, and the calling test carries on.
      ASSERT_FALSE(lines.empty()) << page;
      EXPECT_THAT(lines.back(), HasSubstr(nickname)) << page;
      EXPECT_THAT(lines.back(), HasSubstr("GEN-42")) << page;
      EXPECT_THAT(lines.back(), HasSubstr("March 5, 2025 " + version + " - Page " +
                                          std::to_string(page) + " of " + std::to_string(pages)))
          << page;
    }
  }

  pdf::FontProvider fonts_{assets::programAssetsDir() / "fonts"};
  assets::AssetBundle assets_{assets::programAssetsDir()};
  testing::TempDir dir_;
  // A fixed instant at noon UTC, so the printed day stays the same in time zones less than twelve
  // hours away on either side.
  std::chrono::system_clock::time_point printed_ =
      std::chrono::system_clock::from_time_t(1741176000);
};

// The reference is A in every row, so the genotype alone decides the outcome: A/G has one variant
// allele, GG two and AA none. The en dash in the gene function lets the tests see that the text
// was sanitised.
Json snpRow(const char* category, const char* gene, const char* rsid, const char* alleles,
            const char* het = "Slower breakdown") {
  return Json{{"Category", category},
              {"rsid", rsid},
              {"Gene", gene},
              {"Gene Function", "Breaks down histamine \u2013 fast"},
              {"Alleles", alleles},
              {"ref_37", "A"},
              {"Heterozygous Effect", het},
              {"Homozygous Effect", "Much slower breakdown"}};
}

// Covers the cases of the effect column: one variant, two, none, a variant whose effect is blank,
// and two genotypes that were not read. Four of the six can be read, which is the count on the
// coverage line. The last row has no category.
std::vector<Json> histamineRows() {
  return {snpRow("Degradation", "HNMT", "rs1", "A/G"),
          snpRow("Degradation", "HNMT", "rs2", "GG"),
          snpRow("Degradation", "AOC1", "rs3", "AA"),
          snpRow("Methylation", "MTHFR", "rs4", "A/G", " "),
          snpRow("Methylation", "MTR", "rs5", "NONE"),
          snpRow("", "DAO", "rs6", "NA")};
}

// Follows one report through all its pages. The nickname is passed with blanks around it and must
// come out trimmed, and the "V2" of the panel key must appear as "(v2)" on the cover and in the
// footers.
TEST_F(TraitPdfTest, HistamineSnpReportPagesTextAndFiles) {
  const std::string bytes = buildSnpReportPdf(kit(), "GEN-42", std::string("  Jo Doe "), printed_,
                                              "histamineV2", histamineRows());
  const auto file = save(bytes, "Orvanta_Histamine_Gene_SNP_Tables.pdf");
  const std::string info = run("pdfinfo '" + file.string() + "'");
  EXPECT_THAT(info, HasSubstr("595.276 x 841.89 pts (A4)"));
  const int pages = pageCount(info);
  // Cover, introduction, contents, one run per category (the empty one first).
  EXPECT_EQ(pages, 6);

  const std::string cover = text(file, 1);
  EXPECT_THAT(cover, HasSubstr("Orvanta Histamine Panel SNP Information"));
  EXPECT_THAT(cover, HasSubstr("Decode Your Histamine Sensitivity"));
  EXPECT_THAT(cover, HasSubstr("Nickname: Jo Doe"));
  EXPECT_THAT(cover, HasSubstr("Date: March 5, 2025"));
  EXPECT_THAT(cover, HasSubstr("March 5, 2025 (v2)"));
  EXPECT_THAT(text(file, 2), HasSubstr("Panel coverage: 4 SNPs were analyzed out of a total 116 "
                                       "possible polymorphisms."));
  const std::string contents = text(file, 3);
  EXPECT_THAT(contents, HasSubstr("Table of Contents"));
  // If the name on the left were missing, find would return npos, the greatest value, and the
  // comparison would fail.
  EXPECT_LT(contents.find("Uncategorised"), contents.find("Degradation"));
  EXPECT_LT(contents.find("Degradation"), contents.find("Methylation"));
  // The footers repeat the total number of pages, so this also ties the printed total to the count
  // from pdfinfo.
  expectFooters(file, pages, "Jo Doe", "(v2)");

  // The row without a category gets a page under "Uncategorised", and its unread genotype shows
  // "N/A" as the effect.
  const std::string uncategorised = text(file, 4);
  EXPECT_THAT(uncategorised, HasSubstr("Mutation Effect"));
  EXPECT_THAT(uncategorised, HasSubstr("DAO"));
  EXPECT_THAT(uncategorised, HasSubstr("N/A"));
  const std::string degradation = text(file, 5);
  EXPECT_THAT(degradation, HasSubstr("Slower breakdown"));
  EXPECT_THAT(degradation, HasSubstr("Much slower breakdown"));
  EXPECT_THAT(degradation, HasSubstr("No Mutation"));
  // The alleles are drawn as separate pieces with a bar between them, which is how they come out
  // in the extracted text. The effect of the single variant follows on the same row.
  EXPECT_THAT(degradation, HasSubstr("A| G Slower breakdown"));
  // The en dash of the source row has become a plain hyphen.
  EXPECT_THAT(degradation, HasSubstr("Breaks down histamine - fast"));
  const std::string methylation = text(file, 6);
  EXPECT_THAT(methylation, HasSubstr("NONE"));
  EXPECT_THAT(methylation, HasSubstr("N/A"));
}

// Renders onto the recording canvas because tints and frames leave no trace in extracted text. The
// three rows have one, two and no variant alleles, so one fill of each tint is expected.
TEST_F(TraitPdfTest, AlleleCellsAreTintedAndOnlyVariantsFramed) {
  auto document = snpReportDocument(
      kit(), "GEN-42", std::nullopt, printed_, "histamineV2",
      {snpRow("Degradation", "HNMT", "rs1", "A/G"), snpRow("Degradation", "HNMT", "rs2", "GG"),
       snpRow("Degradation", "AOC1", "rs3", "AA")});
  pdf::RecordingCanvas canvas;
  document->render(canvas);
  // The rows share one category, so its table is on the last page.
  const int page = canvas.pageCount();
  // Counts the filled shapes of one colour on the table page; the same colour elsewhere in the
  // document does not disturb the result.
  auto fills = [&](const char* hex) {
    return std::count_if(canvas.ops().begin(), canvas.ops().end(), [&](const auto& op) {
      return op.page == page && op.kind == pdf::RecordingCanvas::Kind::fill &&
             op.color.toHex() == hex;
    });
  };
  // The tints are worked out with the colour class itself, so they match what is recorded down to
  // the rounding.
  const std::string amber = pdf::Color::hex(0xF9A825).overWhite(0.7).toHex();
  const std::string red = pdf::Color::hex(0xD32F2F).overWhite(0.5).toHex();
  const std::string green = pdf::Color::hex(0x2E7D32).overWhite(0.5).toHex();
  EXPECT_EQ(fills(amber.c_str()), 1);
  EXPECT_EQ(fills(red.c_str()), 1);
  EXPECT_EQ(fills(green.c_str()), 1);
  // Rows sort by gene: AOC1 AA (nothing framed), HNMT A/G (G framed), HNMT GG (both framed).
  std::vector<std::string> framed;
  // Looks for red outlines on the table page and collects the texts whose boxes lie inside one,
  // with half a unit of slack at the right, top and bottom. An outline around a reference allele
  // would add an A to the list and fail the comparison.
  for (const auto& frame : canvas.ops()) {
    if (frame.page != page || frame.kind != pdf::RecordingCanvas::Kind::stroke ||
        frame.color.toHex() != "#D32F2F")
      continue;
    for (const auto& op : canvas.textsOnPage(page))
      if (op.bounds.x >= frame.bounds.x && op.bounds.right() <= frame.bounds.right() + 0.5 &&
          op.bounds.y >= frame.bounds.y - 0.5 && op.bounds.bottom() <= frame.bounds.bottom() + 0.5)
        framed.push_back(op.text);
  }
  EXPECT_EQ(framed, (std::vector<std::string>{"G", "G", "G"}));
  // The second row of a table is #F7F7F9, the first white.
  EXPECT_GE(fills("#F7F7F9"), 1);
}

// An unknown panel key with no rows still gives a full document: cover, introduction and a
// contents page that says there are no categories. Without a nickname the cover leaves the whole
// line out, label included.
TEST_F(TraitPdfTest, EmptyAndUnknownPanelsAreTheSkincareDocument) {
  const auto file =
      save(buildSnpReportPdf(kit(), "GEN-42", std::nullopt, printed_, "other", {}), "empty.pdf");
  EXPECT_EQ(pageCount(run("pdfinfo '" + file.string() + "'")), 3);
  EXPECT_THAT(text(file, 1), HasSubstr("Orvanta Skincare Panel SNP Information"));
  EXPECT_THAT(text(file, 1), HasSubstr("Unlock Your Skin's Genetic Potential"));
  EXPECT_THAT(text(file, 1), Not(HasSubstr("Nickname:")));
  EXPECT_THAT(text(file, 2), HasSubstr("out of a total 135 possible"));
  EXPECT_THAT(text(file, 2), HasSubstr("collagen formation, barrier integrity"));
  EXPECT_THAT(text(file, 2), HasSubstr("shows \"N/A\" under"));
  EXPECT_THAT(text(file, 3), HasSubstr("No categories available."));
}

// The effect fields are empty, so the zygosity column has to use its standard sentences. The
// genotype is stored under "ALLELES" and the beneficial allele under "Allele". The en dash and the
// arrow are there for the sanitising checks.
Json pinnacorRow(const char* gene, const char* rsid, const char* genotype, const char* allele) {
  return Json{{"Category", "Cognition"},
              {"Gene", gene},
              {"rsid", rsid},
              {"Gene Function", "Signals \u2013 fast"},
              {"Mutation", "C>T"},
              {"Allele", allele},
              {"ALLELES", genotype},
              {"Ability Explanation", "Focus \u2192 memory"},
              {"Homozygous Effect", ""},
              {"Heterozygous Effect", ""},
              {"Biochemical Consequence", ""},
              {"Supplements", "Dev sample"},
              {"Weakness Considerations", ""},
              {"Worldwide Prevalence", "30%"},
              {"ref_37", allele},
              {"Phenotype", ""}};
}

TEST_F(TraitPdfTest, PinnacorCardsAndSummary) {
  // The rows are in neither the summary's order nor the cards' order, so both sorts become
  // visible. C/T holds one beneficial allele although it is given as a lower-case t; T/T holds two
  // and C/C none.
  std::vector<Json> rows = {pinnacorRow("COMT", "rs4680", "C/T", "t"),
                            pinnacorRow("BDNF", "rs6265", "T/T", "T"),
                            pinnacorRow("ACTN3", "rs1815739", "C/C", "T")};
  auto document = snpReportDocument(kit(), "GEN-42", std::string("Jo"), printed_, "pinnacor", rows);
  // The same rows are used twice: recorded for the fills, and saved as a file for the text.
  pdf::RecordingCanvas canvas;
  document->render(canvas);
  const auto file =
      save(buildSnpReportPdf(kit(), "GEN-42", std::string("Jo"), printed_, "pinnacor", rows),
           "pinnacor.pdf");
  const int pages = pageCount(run("pdfinfo '" + file.string() + "'"));
  EXPECT_GE(pages, 4);
  EXPECT_THAT(text(file, 1), HasSubstr("Orvanta Pinnacor Panel SNP Information"));
  EXPECT_THAT(text(file, 2), HasSubstr("out of a total 25 possible"));
  const std::string summary = text(file, 3);
  // In this panel the mutations summary stands on the third page, where the other panels have
  // their contents.
  EXPECT_THAT(summary, HasSubstr("Mutations Summary"));
  EXPECT_THAT(summary, HasSubstr("Heterozygous - one beneficial allele"));
  EXPECT_THAT(summary, Not(HasSubstr("Table of Contents")));
  // Two beneficial alleles first, then one, then none.
  EXPECT_LT(summary.find("BDNF"), summary.find("COMT"));
  // Two, one and no beneficial alleles give BDNF, COMT, ACTN3.
  EXPECT_LT(summary.find("COMT"), summary.find("ACTN3"));
  const std::string cards = text(file, 4);
  EXPECT_THAT(cards, HasSubstr("Signals - fast"));
  // The arrow is spelled out because cards use the stricter of the two sanitising rules.
  EXPECT_THAT(cards, HasSubstr("Focus -> memory"));
  // Cards follow the gene: ACTN3, BDNF, COMT.
  EXPECT_LT(cards.find("ACTN3"), cards.find("BDNF"));
  expectFooters(file, pages, "Jo", "(v1)");

  // The one-beneficial-allele explanation sits on lightened amber; the second card is #F7F7F9.
  const std::string amber = pdf::Color::hex(0xF9A825).overWhite(0.7).toHex();
  EXPECT_TRUE(std::any_of(canvas.ops().begin(), canvas.ops().end(), [&](const auto& op) {
    return op.page == 3 && op.kind == pdf::RecordingCanvas::Kind::fill && op.color.toHex() == amber;
  }));
  EXPECT_TRUE(std::any_of(canvas.ops().begin(), canvas.ops().end(), [&](const auto& op) {
    return op.page == 4 && op.kind == pdf::RecordingCanvas::Kind::fill &&
           op.color.toHex() == "#F7F7F9";
  }));
}

// Each long text has 400 sentences of about 30 characters, more than 12,000 in all, and the card
// holds two of them. It cannot fit on one page, so the layout has to break inside the card and
// still give a file that qpdf accepts.
TEST_F(TraitPdfTest, PinnacorCardTallerThanAPageBreaksBetweenItsParts) {
  Json row = pinnacorRow("COMT", "rs4680", "C/T", "T");
  std::string longText;
  for (int i = 0; i < 400; ++i)
    longText += "Dev sample sentence number " + std::to_string(i) + ". ";
  row["Ability Explanation"] = longText;
  row["Supplements"] = longText;
  const auto file = save(
      buildSnpReportPdf(kit(), "GEN-42", std::nullopt, printed_, "pinnacor", {row}), "tall.pdf");
  // Cover, introduction, summary and one page of cards would make four, so more than four means
  // that the card ran on.
  EXPECT_GT(pageCount(run("pdfinfo '" + file.string() + "'")), 4);
}

// Sets what the holistic tests have in common. Overview, categories and markdown stay unset,
// because they decide which kind of body is built. The time is the fixture's print time, repeated
// because a free function cannot reach the member.
HolisticSummaryInput holisticInput() {
  HolisticSummaryInput input;
  input.custID = "GEN-42";
  input.nickname = " Jo ";
  input.generatedAt = std::chrono::system_clock::from_time_t(1741176000);
  input.panelKey = "skincareV2";
  input.title = "Orvanta Skincare Panel Category Breakdown";
  return input;
}

TEST_F(TraitPdfTest, HolisticSummaryWithCategories) {
  // Made under German number formatting where it is installed (GTK sets LC_NUMERIC from the
  // environment): the activities keep their point and the file still passes qpdf.
  testing::CommaDecimalLocale german;
  HolisticSummaryInput input = holisticInput();
  input.overview = "Overview of dev data.";
  input.categories = Json::parse(R"([
    {"name": "Acne", "summary": "Acne summary", "genes": [
      {"Gene": "IL\u20111A", "Full Gene Name": "Interleukin", "Overall Gene Activity": "0.85",
       "List of item names only for non-pharma items recommended": "Zinc; Niacinamide",
       "Non-Pharma": "Zinc daily"},
      {"Gene": "TNF", "Activity": "85%", "Avoid": "Sugar"}]},
    {"summary": "Nameless"},
    {"name": "Dry Skin", "summary": "", "genes": []}
  ])");
  const auto file = save(buildHolisticSummaryPdf(kit(), input), "holistic.pdf");
  const int pages = pageCount(run("pdfinfo '" + file.string() + "'"));
  const std::string cover = text(file, 1);
  EXPECT_THAT(cover, HasSubstr("Orvanta Skincare Panel Category Breakdown"));
  EXPECT_THAT(cover, HasSubstr("Name: Jo"));
  const std::string contents = text(file, 2);
  EXPECT_THAT(contents, HasSubstr("1. Introduction"));
  EXPECT_THAT(contents, HasSubstr("3. Acne"));
  // The number comes from the place in the category list plus three: Acne at index 0 is 3 and Dry
  // Skin at index 2 is 5. The nameless category at index 1 uses up its number but is not listed,
  // so there is no 4.
  EXPECT_THAT(contents, HasSubstr("5. Dry Skin"));
  EXPECT_THAT(contents, Not(HasSubstr("4.")));
  // Reads the whole document, since the page on which these texts fall depends on the layout.
  const std::string all = text(file);
  EXPECT_THAT(all, HasSubstr("Summary of Recommendations"));
  // The source says "Zinc; Niacinamide"; the recommendation cell sorts the items.
  EXPECT_THAT(all, HasSubstr("Niacinamide, Zinc"));
  // The fraction 0.85 becomes a percentage with one decimal, while text that already has a percent
  // sign is printed unchanged.
  EXPECT_THAT(all, HasSubstr("Activity 85.0%"));
  EXPECT_THAT(all, HasSubstr("Activity 85%"));
  EXPECT_THAT(all, HasSubstr("IL-1A"));
  EXPECT_THAT(all, HasSubstr("Overall Summary"));
  expectFooters(file, pages, "Jo", "(v2)");
}

// Without categories the body comes from the overview or, when that is empty, from the markdown.
// Both ways are built here from the same input.
TEST_F(TraitPdfTest, HolisticSummaryWithoutCategories) {
  HolisticSummaryInput input = holisticInput();
  // A blank title is replaced by one made from the panel key.
  input.title = "  ";
  input.overview = "Only this overview.";
  auto file = save(buildHolisticSummaryPdf(kit(), input), "overview.pdf");
  EXPECT_EQ(pageCount(run("pdfinfo '" + file.string() + "'")), 2);
  EXPECT_THAT(text(file, 1), HasSubstr("Orvanta Skincare Panel Holistic Summary"));
  EXPECT_THAT(text(file, 2), HasSubstr("Only this overview."));

  // The overview is emptied first so that the markdown is used.
  input.overview = "";
  input.markdown =
      "# Title line\nA **bold** word and snake_case here.\n  - indented bullet\n1. numbered\n"
      "## **Second** page\nText";
  file = save(buildHolisticSummaryPdf(kit(), input), "markdown.pdf");
  // The second-level heading starts a new page, so the cover is followed by two pages.
  EXPECT_EQ(pageCount(run("pdfinfo '" + file.string() + "'")), 3);
  const std::string first = text(file, 2);
  // The top-level heading is left out of the body. Emphasis marks go, and with them the underscore
  // of snake_case. The hyphen of an indented bullet is not printed, whereas a numbered item keeps
  // its number.
  EXPECT_THAT(first, Not(HasSubstr("Title line")));
  EXPECT_THAT(first, HasSubstr("A bold word and snakecase here."));
  EXPECT_THAT(first, HasSubstr("indented bullet"));
  EXPECT_THAT(first, Not(HasSubstr("- indented")));
  EXPECT_THAT(first, HasSubstr("1. numbered"));
  // Heading text is printed without emphasis handling, so the asterisks stay.
  EXPECT_THAT(text(file, 3), HasSubstr("**Second** page"));
}

// Genes given as text make the whole build throw; the category is not skipped and no partial
// document is returned.
TEST_F(TraitPdfTest, GenesThatAreNotAListFailTheHolisticSummary) {
  HolisticSummaryInput input = holisticInput();
  input.categories = Json::parse(R"([{"name": "Acne", "genes": "IL1A"}])");
  EXPECT_THROW(buildHolisticSummaryPdf(kit(), input), json::TypeError);
}

}  // namespace
}  // namespace ov
