// The hormone report PDF: a checked file with its title and furniture, the sections it prints
// only with their data, the tags of the genes, the cleaned texts and the summary's Markdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/hormone/hormone_report_pdf.h"
#include "pdf/page_format.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"

namespace ov {
namespace {

using json::Json;
using ::testing::HasSubstr;
using ::testing::Not;

// Builds real PDF files and checks the text read back from them, using the context and print date
// of the base class.
class HormonePdfTest : public pdf_tools::PanelPdfTest {
 protected:
  // Passes printed_ on so the date in the page text can be checked, and runs the build to its end
  // before the file is saved.
  std::filesystem::path build(const HormonePdfData& data, const std::string& name) {
    return save(async::runUntilComplete(
                    buildHormoneReportPdf(data, pdf::PageFormat::letter(), pdfContext_, printed_)),
                name);
  }
  // The text with its line breaks as blanks, so phrases that wrap still read whole.
  std::string flat(const std::filesystem::path& file) {
    std::string words = text(file);
    // Each break turns into one blank and runs are not merged, so a phrase that crosses an empty
    // line would hold two blanks.
    for (char& c : words)
      if (c == '\n')
        c = ' ';
    return words;
  }
};

// The smallest useful report: genes and SNPs, with no analysis, combinations or summary. COMT has
// no activity on purpose, to give the "Not assessed" tag.
HormonePdfData genesOnly() {
  HormonePdfData data;
  data.custID = "C-7";
  data.geneRows = {
      Json{{"Gene", "CYP19A1"},
           {"Pathway", "estrogen_synthesis"},
           {"Overall Gene Activity", "typical for most"},
           {"Most Relevant Pharmaceutical Interventions", "None specified."}},
      Json{{"Gene", "COMT"},
           {"Pathway", "estrogen_metabolism"},
           {"Non-Pharmaceutical Interventions, Supplements, Herbs, etc",
            "None specified. Magnesium → methylation"}},
  };
  // The first row is carried, A/G with risk A, and the second is not, C/C with risk G, which makes
  // "1 of the 2" in the appendix. SRD5A2 has no gene row, so it can only appear as a typical gene.
  data.snpRows = {Json{{"Gene", "comt"},
                       {"Pathway", "estrogen_metabolism"},
                       {"rsid", "rs4680"},
                       {"ALLELES", "A/G"},
                       {"Risk Allele", "A"},
                       {"Heterozygous Effect", "Slower **clean-up**"}},
                  Json{{"Gene", "SRD5A2"},
                       {"Pathway", "testosterone_conversion"},
                       {"rsid", "rs523349"},
                       {"ALLELES", "C/C"},
                       {"Risk Allele", "G"}}};
  return data;
}

TEST_F(HormonePdfTest, GenesOnlyPrintsTheFrameGenesAndAppendix) {
  const auto file = build(genesOnly(), "genes.pdf");
  // Needs the pdfinfo tool on the machine. Its output serves both the title check, including its
  // column padding, and the page count.
  const std::string meta = pdf_tools::run("pdfinfo '" + file.string() + "'");
  EXPECT_THAT(meta, HasSubstr("Title:           Hormone Panel"));
  const int pages = pdf_tools::pageCount(meta);
  expectPrintedFurniture(file, pages, "Hormone Panel", "C-7");
  const std::string words = flat(file);
  EXPECT_THAT(words, HasSubstr("Steroid hormone genetics · printed Mar 5, 2025"));
  EXPECT_THAT(words, HasSubstr("Education only, not medical advice."));
  // A section without data must leave out its heading too, not print an empty block.
  EXPECT_THAT(words, Not(HasSubstr("At a glance")));
  EXPECT_THAT(words, Not(HasSubstr("Gene combinations that stand out")));
  EXPECT_THAT(words, Not(HasSubstr("Pathway changes")));
  EXPECT_THAT(words, Not(HasSubstr("Detailed summary")));
  EXPECT_THAT(words, HasSubstr("Your genes"));
  EXPECT_THAT(words, HasSubstr("Appendix: your variants"));
  EXPECT_THAT(words, HasSubstr("You carry 1 of the 2 variants in this panel"));
  // Activity starting "typical": the green tag; none: "Not assessed" and no "Activity:" line.
  EXPECT_THAT(words, HasSubstr("Typical"));
  EXPECT_THAT(words, HasSubstr("Not assessed"));
  // The bare phrase is printed as it stands, but when advice follows, as for COMT, the phrase is
  // dropped and the arrow becomes "to".
  EXPECT_THAT(words, HasSubstr("Medications to discuss with a doctor: None specified."));
  EXPECT_THAT(words, HasSubstr("Lifestyle and supplements: Magnesium to methylation"));
  EXPECT_THAT(words, HasSubstr("Slower clean-up"));
  // The lower-case "comt" of the SNP rows is the gene row's COMT, not a typical gene.
  EXPECT_THAT(words, HasSubstr("Typical (you carry none of the studied variants): SRD5A2"));
  // Matching the genes by exact case would add a second, typical "comt" to this list.
  EXPECT_THAT(words, Not(HasSubstr("variants): comt")));
  // Two disclaimers: after the title and at the end.
  std::size_t count = 0;
  // Each search starts one character after the last hit, so the loop moves on and ends when
  // nothing more is found.
  for (std::size_t at = words.find("Education only"); at != std::string::npos;
       at = words.find("Education only", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
}

TEST_F(HormonePdfTest, AnalysisCombinationsWgsAndSummary) {
  HormonePdfData data = genesOnly();
  // The steps sit on both sides of the limit for a change: 1.5, 0.9 and 2.0 are listed, while the
  // two at 1.01 are not. One area stands out and the other does not, to show the difference in
  // what is printed.
  data.pathwayAnalysis = Json::parse(R"({
    "takeaway": "Your estrogen clean-up stands out.",
    "areas": [{"id": "estrogen", "title": "Estrogen clean-up", "stands_out": true,
               "reading": "Slower.", "genes": [{"gene": "COMT", "direction": "slower"}]},
              {"id": "cortisol", "title": "Cortisol", "stands_out": false, "reading": "Fine.",
               "genes": [{"gene": "X", "direction": "up"}]}],
    "notes": [{"text": "SHBG binds testosterone."}],
    "branches": [{"at": "Estradiol", "question": "Which way?", "reading": "Toward 4-OH."}],
    "steps": [{"from": "prog", "to": "oh_prog", "genes": ["CYP17A1"], "activity": 1.5},
              {"from": "e2", "to": "oh2_e", "genes": ["CYP1A1"], "activity": 0.9,
               "drivers": [{"gene": "CYP1A1", "direction": "down"}]},
              {"from": "e2", "to": "oh4_e", "activity": 1.01, "highlight": true},
              {"from": "andro", "to": "testo", "activity": 1.01},
              {"from": "oh4_e", "to": "quinone_safe", "genes": ["NQO1"], "activity": 2.0}],
    "wgs": {"title": "", "repeats": [{"gene": "AR", "category": "outside_usual",
                                       "lengths": "19 / 30", "caution": "Ask twice."}],
            "unavailable": ["CYP2D6", " "]}})");
  data.interactions = {Json{{"name", "Fast then slow"},
                            {"mechanism", "4-OH builds up."},
                            {"severity", "high"},
                            {"recommendations", {"Eat greens"}}}};
  // Holds one sample of each kind of Markdown checked at the end: a bold heading, wrapped lines, a
  // numbered point, a starred point, a deep heading and underscored bold.
  data.summaryMarkdown =
      "## **Balance**\nFirst line\nsecond line\n\n3) third point\n* starred point\n"
      "#### Deep heading\n__bold__ text";
  const auto file = build(data, "full.pdf");
  const std::string words = flat(file);
  EXPECT_THAT(words, HasSubstr("At a glance"));
  EXPECT_THAT(words, HasSubstr("stands out"));
  EXPECT_THAT(words, HasSubstr("Genes involved: COMT slower"));
  // Genes are printed only for an area that stands out, so cortisol's X must not show.
  EXPECT_THAT(words, Not(HasSubstr("Genes involved: X up")));
  EXPECT_THAT(words, HasSubstr("If you use testosterone therapy"));
  EXPECT_THAT(words, HasSubstr("RECEPTORS AND BINDING"));
  // The block's title is empty in the data, yet the section still gets a heading.
  EXPECT_THAT(words, HasSubstr("Whole-genome findings"));
  EXPECT_THAT(words, HasSubstr("outside the usual range"));
  EXPECT_THAT(words, HasSubstr("Ask twice."));
  EXPECT_THAT(words, HasSubstr("CYP2D6"));
  EXPECT_THAT(words, HasSubstr("Fast then slow"));
  EXPECT_THAT(words, HasSubstr("- Eat greens"));
  EXPECT_THAT(words, HasSubstr("Pathway changes"));
  // prog → oh_prog belongs to two groups; 1.01 is not listed; 0.9 is a bit slower.
  std::size_t twice = 0;
  for (std::size_t at = words.find("Progesterone to 17-OH-progesterone: faster");
       at != std::string::npos;
       at = words.find("Progesterone to 17-OH-progesterone: faster", at + 1))
    ++twice;
  EXPECT_EQ(twice, 2u);
  // The genes of the step come first, then the reader's own drivers after "yours:". The next step
  // has no drivers and ends after its genes.
  EXPECT_THAT(words, HasSubstr("Estradiol (E2) to 2-OH estrogens: a bit slower (CYP1A1; yours: "
                               "CYP1A1 down)"));
  EXPECT_THAT(words, HasSubstr("4-OH estrogens to Quinones made safe: much faster (NQO1)"));
  EXPECT_THAT(words, Not(HasSubstr("Androstenedione to Testosterone")));
  // This step is marked as highlighted but has activity 1.01, so the highlight alone does not list
  // it. The colon limits the check to step lines, since 4-OH estrogens also appear as the start of
  // another step.
  EXPECT_THAT(words, Not(HasSubstr("to 4-OH estrogens:")));
  // A group whose steps are all unchanged says so instead of being left out.
  EXPECT_THAT(words, HasSubstr("no changed steps"));
  EXPECT_THAT(words, HasSubstr("Branch points"));
  EXPECT_THAT(words, HasSubstr("Detailed summary"));
  // Lines that follow each other directly join into one paragraph, and the heading loses its
  // stars.
  EXPECT_THAT(words, HasSubstr("Balance First line second line"));
  // Holds for the whole document, including the bold "clean-up" in the effect text of the COMT
  // variant.
  EXPECT_THAT(words, Not(HasSubstr("**")));
  EXPECT_THAT(words, HasSubstr("3) third point"));
  // A star bullet is printed as a dash, while a numbered point keeps its own number and bracket.
  EXPECT_THAT(words, HasSubstr("- starred point"));
  EXPECT_THAT(words, HasSubstr("Deep heading bold text"));
}

TEST_F(HormonePdfTest, CleanTexts) {
  using hormone_pdf::clean;
  // Arrows become words that follow their direction, "to" for right and "from" for left, and outer
  // blanks go.
  EXPECT_EQ(clean("  a → b ← c  "), "a to b from c");
  EXPECT_EQ(clean("**Title**"), "Title");
  // The escape is the non-breaking hyphen, which must come out as a plain one.
  EXPECT_EQ(clean("non\u2011stop"), "non-stop");
  // A star at the start is dropped as leftover markup, but one standing between blanks is kept, as
  // it may be a multiplication.
  EXPECT_EQ(clean("*lead and 2 * 3"), "lead and 2 * 3");
  EXPECT_EQ(clean("a\t\t b"), "a b");
}

// The error travels out of the task through runUntilComplete, so the caller gets an exception and
// no PDF.
TEST_F(HormonePdfTest, ARecommendationsValueThatIsNoListFailsTheBuild) {
  HormonePdfData data = genesOnly();
  data.interactions = {Json{{"name", "Bad"}, {"recommendations", "one"}}};
  EXPECT_THROW(
      async::runUntilComplete(buildHormoneReportPdf(data, pdf::PageFormat::letter(), pdfContext_)),
      std::exception);
}

}  // namespace
}  // namespace ov
