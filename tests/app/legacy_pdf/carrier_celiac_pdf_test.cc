/*
 * Builds the carrier and celiac PDF reports from JSON and checks what can be read back from the
 * saved files. A document is parsed into a LegacyReport, the asynchronous builder is run to its
 * end, and the fixture saves the bytes and returns the path. From there command-line tools take
 * over: pdfinfo for metadata and page count, pdftotext for the words, pdftoppm for pictures, so
 * these must be installed. The carrier tests mostly make their own rows, while the celiac tests
 * start from the sample file and edit it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/legacy_reports/pdf/carrier_report_pdf.h"
#include "app/legacy_reports/pdf/celiac_report_pdf.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"
#include "tests/support/test_paths.h"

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

// The order matters: the first link is printed as the study, the second with the tag SNPs, and the
// last text in brackets as a citation.
const CeliacCitations kCitations{"https://pubmed.example/19500688/",
                                 "https://pubmed.example/18509540/", "Monsuur et al., 2008"};

// A carrier report of rows {section, topic, zygosity, gene}.
Json carrierDoc(const std::vector<std::vector<std::string>>& rows) {
  Json carrier = Json::array();
  Json drug = Json::array();
  for (const auto& r : rows) {
    // The number is taken over both arrays before the row is added, so rsids run rs1, rs2 and so
    // on across the sections without repeats. A row needs at least three entries; a missing fourth
    // gives gene "G".
    Json row{{"rsid", "rs" + std::to_string(carrier.size() + drug.size() + 1)},
             {"gene", r.size() > 3 ? r[3] : "G"},
             {"genotype", "AG"},
             {"zygosity", r[2]},
             {"topic", r[1]},
             {"lowRiskAllele", "A"}};
    (r[0] == "drug" ? drug : carrier).push_back(row);
  }
  // Both sections are written even when empty, so a call without rows still gives a document with
  // the full structure.
  return {{"schema", LegacyReport::kSchema},
          {"panel", "carrier"},
          {"variant", "microarray"},
          {"custID", "C-1"},
          {"source", "customer"},
          {"sections", Json::array({Json{{"id", "carrier"}, {"rows", carrier}},
                                    Json{{"id", "drug"}, {"rows", drug}}})}};
}

class CarrierCeliacPdf : public pdf_tools::PanelPdfTest {
 protected:
  fs::path carrier(const Json& doc, const std::string& name) {
    return save(async::runUntilComplete(
                    buildCarrierReportPdf(LegacyReport::fromJson(doc), pdf::PageFormat::letter(),
                                          pdfContext_, {.printedAt = printed_})),
                name);
  }
  fs::path celiac(const Json& doc, const std::string& name) {
    return save(async::runUntilComplete(buildCeliacReportPdf(
                    LegacyReport::fromJson(doc), pdf::PageFormat::letter(), pdfContext_,
                    {.citations = kCitations, .printedAt = printed_})),
                name);
  }
  std::string info(const fs::path& file) { return run("pdfinfo '" + file.string() + "'"); }
  // Each page's lines, blank ones dropped.
  std::vector<std::vector<std::string>> pageTexts(const fs::path& file) {
    std::vector<std::vector<std::string>> all;
    const int count = pageCount(info(file));
    for (int page = 1; page <= count; ++page)
      all.push_back(pageLines(file, page));
    return all;
  }
  // The 1-based pages on which `needle` occurs.
  static std::vector<int> pagesWith(const std::vector<std::vector<std::string>>& pages,
                                    const std::string& needle) {
    // The search goes line by line, so a needle that wraps onto a second line isn't found. The
    // break after the first hit lists a page once however often the needle occurs on it, which
    // lets callers read the size of the result as a number of pages.
    std::vector<int> found;
    for (std::size_t page = 0; page < pages.size(); ++page) {
      for (const auto& line : pages[page]) {
        if (line.find(needle) != std::string::npos) {
          found.push_back(static_cast<int>(page) + 1);
          break;
        }
      }
    }
    return found;
  }
  void picture(const fs::path& file, const std::string& stem) {
    // The quotes around both paths keep blanks in them from splitting the shell command. The
    // pictures are left in the artifacts directory for people to look at; the test itself checks
    // just the exit status.
    const fs::path artifacts = testing::artifactsDir();
    int status = 0;
    run("pdftoppm -png -r 70 '" + file.string() + "' '" + (artifacts / stem).string() + "'",
        &status);
    EXPECT_EQ(status, 0);
  }
};

TEST_F(CarrierCeliacPdf, CarrierSampleAndCustomerFurniture) {
  const fs::path sample = carrier(sampleJson("carrier_sample.json"), "carrier_sample.pdf");
  const std::string meta = info(sample);
  EXPECT_THAT(meta, HasSubstr("Title:           Carrier Status & Drug Response"));
  EXPECT_THAT(meta, HasSubstr("Author:          Orvanta"));
  EXPECT_THAT(meta, HasSubstr("Creator:         Orvanta app"));
  const int pages = pageCount(meta);
  ASSERT_GE(pages, 2);
  // The footer must be the last text extracted from a page, so anything drawn below it would fail
  // here. Pages are numbered from 1.
  for (int page = 1; page <= pages; ++page)
    EXPECT_THAT(pageLines(sample, page).back(),
                StartsWith("www.orvanta.example · Sample report · For education"))
        << page;
  const std::string all = text(sample);
  for (const char* expected :
       {"Variant detected for 3 conditions", "Two variants detected",
        "Not tested by your chip (2): G6PD deficiency, Phenylketonuria",
        "You may respond differently to 2 medicines or drug groups", "TPMT", "Other traits",
        "If you have children", "otherwise see www.orvanta.example."}) {
    EXPECT_THAT(all, HasSubstr(expected));
  }
  EXPECT_THAT(all, Not(HasSubstr("TPMP")));
  // Untested conditions have no card: their names appear only in the closing line.
  EXPECT_EQ(pagesWith(pageTexts(sample), "Phenylketonuria").size(), 1u);
  EXPECT_THAT(all, Not(HasSubstr("PAH ·")));
  picture(sample, "carrier_pdf");

  Json doc = carrierDoc({{"carrier", "Cystic fibrosis", "het"}});
  const fs::path one = carrier(doc, "carrier_one.pdf");
  expectPrintedFurniture(one, pageCount(info(one)), "Carrier Status & Drug Response", "C-1");
  const std::string oneText = text(one);
  EXPECT_THAT(oneText, HasSubstr("Variant detected for Cystic fibrosis"));
  EXPECT_THAT(oneText, HasSubstr("Carrier variant detected"));
  EXPECT_THAT(oneText, HasSubstr("Detected on your DNA chip."));
  EXPECT_THAT(oneText, HasSubstr("No variants found that change how you may respond"));
  EXPECT_THAT(oneText, HasSubstr("No medicines in this report."));
  // The -layout option keeps a table row on one output line with its columns in order, which the
  // row patterns below rely on.
  const std::string layout = run("pdftotext -layout '" + one.string() + "' -");
  for (const char* row : {"Not a carrier", "Also a carrier"})
    EXPECT_THAT(layout, HasSubstr(row));
  // The columns are the chances that a child has the condition, is a carrier, or is neither. With
  // one parent a carrier, a partner who isn't gives 0, 50 and 50; two carriers give 25, 50 and 25;
  // a partner with the condition gives 50, 50 and 0. The order of the numbers therefore shows that
  // no columns were swapped.
  EXPECT_THAT(layout, ::testing::ContainsRegex("Not a carrier +0% +50% +50%"));
  EXPECT_THAT(layout, ::testing::ContainsRegex("Also a carrier +25% +50% +25%"));
  EXPECT_THAT(layout, ::testing::ContainsRegex("Has the condition +50% +50% +0%"));
}

TEST_F(CarrierCeliacPdf, CarrierHeadlinesRowsAndEmptyReport) {
  // Conditions are counted by topic, not by row: A, B and the two C rows make 3, and D, a no-call,
  // goes to the untested line. The two het rows of C give the "two different variants" wording,
  // while B has two copies of one variant. Two drug rows are het, but just one counts as a
  // medicine. The gene texts "TPMP" and "intergenic" must not be printed as given.
  const std::string three = text(carrier(carrierDoc({{"carrier", "A", "het"},
                                                     {"carrier", "B", "unfavorable_hom"},
                                                     {"carrier", "C", "het"},
                                                     {"carrier", "C", "het"},
                                                     {"carrier", "D", "no_call"},
                                                     {"drug", "Warfarin", "het", "TPMP"},
                                                     {"drug", "Caffeine Metabolism", "het"},
                                                     {"drug", "Codeine", "no_call", "intergenic"}}),
                                         "three.pdf"));
  EXPECT_THAT(three, HasSubstr("Variant detected for 3 conditions"));
  EXPECT_THAT(three, HasSubstr("Two different variants were detected."));
  EXPECT_THAT(three, HasSubstr("You may respond differently to 1 medicine or drug groups"));
  EXPECT_THAT(three, HasSubstr("not tested by your chip"));
  EXPECT_THAT(three, HasSubstr("your genotype AG · typical allele A · two variant copies"));
  EXPECT_THAT(three, HasSubstr("Not tested by your chip (1): D"));
  EXPECT_THAT(three, Not(HasSubstr("intergenic")));
  EXPECT_THAT(three, Not(HasSubstr("TPMP")));

  const std::string typical =
      text(carrier(carrierDoc({{"carrier", "A", "favorable_hom"}}), "typical.pdf"));
  EXPECT_THAT(typical, HasSubstr("No carrier variants detected in the 1 conditions your chip"));
  // The line break right after the allele proves that a typical result gets no copy-count suffix,
  // unlike the "two variant copies" above.
  EXPECT_THAT(typical, HasSubstr("your genotype AG · typical allele A\n"));

  Json bare{{"schema", LegacyReport::kSchema}, {"panel", "carrier"}};
  const std::string nothing = text(carrier(bare, "bare.pdf"));
  EXPECT_THAT(nothing, HasSubstr("No carrier variants detected in the 0 conditions your chip"));
  EXPECT_THAT(nothing, HasSubstr("Your chip did not test any of the variants in this panel."));
  EXPECT_THAT(nothing, HasSubstr("No medicines in this report."));
}

TEST_F(CarrierCeliacPdf, CarrierCardsNeverSplitUnlessTallerThanAPage) {
  std::vector<std::vector<std::string>> rows;
  // Makes "Condition A" to "Condition N" with three rows each. The first row is het, so every card
  // has a variant and therefore closes with the pregnancy chances that the loop further down looks
  // for.
  for (int c = 0; c < 14; ++c) {
    const std::string topic = "Condition " + std::string(1, static_cast<char>('A' + c));
    for (int r = 0; r < 3; ++r)
      rows.push_back({"carrier", topic, r == 0 ? "het" : "favorable_hom"});
  }
  // One condition with rows enough for more than a page.
  for (int r = 0; r < 70; ++r)
    rows.push_back({"carrier", "Zz long condition", r == 0 ? "het" : "favorable_hom"});
  const fs::path file = carrier(carrierDoc(rows), "cards.pdf");
  const auto lines = pageTexts(file);
  ASSERT_GE(lines.size(), 4u);
  for (int c = 0; c < 14; ++c) {
    const std::string topic = "Condition " + std::string(1, static_cast<char>('A' + c));
    // A card that runs over repeats its head on the next page, so a name found on exactly one page
    // is the first sign that the card was kept whole. The assertion also makes heads.front()
    // valid.
    const auto heads = pagesWith(lines, topic);
    ASSERT_EQ(heads.size(), 1u) << topic;
    // The card's name and, after it, its closing note on the same page.
    bool past = false;
    // A note above the name belongs to an earlier card, so notes count only once a line starting
    // with the topic has been passed. Were this card's note pushed to the next page, no later card
    // could stand below the name to supply one. Page numbers start at 1, hence the subtraction for
    // the index.
    bool closed = false;
    for (const auto& line : lines[static_cast<std::size_t>(heads.front()) - 1]) {
      past = past || line.rfind(topic, 0) == 0;
      if (past && line.find("Chances for each pregnancy") != std::string::npos) {
        closed = true;
        break;
      }
    }
    EXPECT_TRUE(closed) << topic << " on page " << heads.front();
  }
  // The long card runs over pages, its head drawn again on each.
  EXPECT_GE(pagesWith(lines, "Zz long condition").size(), 2u);
}

// The sample celiac document with its "summary.extra" changed by `edit`.
Json celiacWith(const std::function<void(Json& doc)>& edit) {
  // The sample is loaded anew on each call, so one edit can't reach another test. The edit gets
  // the whole document, and some callers change the sections rather than the summary.
  Json doc = sampleJson("celiac_sample.json");
  edit(doc);
  return doc;
}

TEST_F(CarrierCeliacPdf, CeliacSampleAndFurniture) {
  const fs::path sample = celiac(sampleJson("celiac_sample.json"), "celiac_sample.pdf");
  const std::string meta = info(sample);
  EXPECT_THAT(meta, HasSubstr("Title:           Celiac Panel"));
  EXPECT_THAT(meta, HasSubstr("Author:          Orvanta"));
  EXPECT_THAT(meta, HasSubstr("Creator:         Orvanta app"));
  const int pages = pageCount(meta);
  for (int page = 1; page <= pages; ++page)
    EXPECT_THAT(pageLines(sample, page).back(),
                StartsWith("www.orvanta.example · Sample report · For education"))
        << page;
  const std::string all = text(sample);
  for (const char* expected :
       {"DQ2.5 (one copy) (sample figures)", "Some genetic risk", "about 72 in 1,000",
        "Study: https://pubmed.example/19500688/",
        "Your original report showed \"DQ2.5 heterozygous\".", "7.2% · 21.5% have it",
        "18.0% · 2.6% have it", "HLA markers (6)", "(Monsuur et al., 2008).",
        "Tag SNPs: https://pubmed.example/18509540/", "Other genes with small effects (5)",
        "rs4639334", "Your genotype: GG · tag allele A · imputed",
        "Your genotype: CT · risk allele T · odds ×1.2 (additive model)",
        "Your genotype: not in your data · risk allele A", "1 of 2"}) {
    EXPECT_THAT(all, HasSubstr(expected));
  }
  // An imputed call is told in words on the genotype line, so no star may follow the rsid.
  EXPECT_THAT(all, Not(HasSubstr("rs4639334*")));
  picture(sample, "celiac_pdf");

  Json customer = sampleJson("celiac_sample.json");
  customer["source"] = "customer";
  customer["custID"] = "C-9";
  const fs::path printed = celiac(customer, "celiac_customer.pdf");
  expectPrintedFurniture(printed, pageCount(info(printed)), "Celiac Panel", "C-9");
}

// The edits go by position in the sample file: row 2 of the first section has to be rs7775228, and
// row 0 of the second has to be rs3184504. Reordering the sample would make them change other
// markers.
TEST_F(CarrierCeliacPdf, CeliacOutcomesAndChartExtremes) {
  // rs7775228 not read: no group, the grey-blue tag, the rule's note, no study sentence.
  const std::string unread = text(
      celiac(celiacWith([](Json& doc) { doc["sections"][0]["rows"][2]["zygosity"] = "no_call"; }),
             "unread.pdf"));
  EXPECT_THAT(unread, HasSubstr("Not determined from your data"));
  EXPECT_THAT(unread, HasSubstr("Your group couldn't be set"));
  EXPECT_THAT(unread, HasSubstr("couldn't all be read from your data"));
  EXPECT_THAT(unread, Not(HasSubstr("with your group had celiac antibodies")));
  EXPECT_THAT(unread, Not(HasSubstr("(you)")));

  // A sliver against the largest, and every figure 0: both lay out.
  celiac(celiacWith([](Json& doc) {
           // The reference is needed, as a copy would leave the document unchanged. With 50
           // against 0.1 the largest bar stands for 500 times the smallest; the test asks only
           // that the report can still be built and saved.
           auto& groups = doc["summary"]["extra"]["interpretation"];
           groups[0]["antibodyPct"] = 50;
           groups[5]["antibodyPct"] = 0.1;
         }),
         "sliver.pdf");
  const std::string zero = text(celiac(celiacWith([](Json& doc) {
                                         // With every figure 0 the largest is 0 as well, so bar
                                         // lengths can't come from dividing by it. The group
                                         // checked below is the one that reads 18.0% in the
                                         // untouched sample.
                                         for (Json& g : doc["summary"]["extra"]["interpretation"])
                                           g["antibodyPct"] = 0;
                                       }),
                                       "zero.pdf"));
  EXPECT_THAT(zero, HasSubstr("0.0% · 2.6% have it"));

  // No risk-allele copies: two grey circles and " ?"; no HLA rows, no genes, no groups.
  const std::string unknown = run(
      "pdftotext -layout '" +
      celiac(celiacWith([](Json& doc) { doc["sections"][1]["rows"][0].erase("riskAlleleCopies"); }),
             "unknown.pdf")
          .string() +
      "' -");
  // The question mark stands where a known count would show its copies, and the genotype still
  // follows on the same line.
  EXPECT_THAT(unknown, ::testing::ContainsRegex("rs3184504 +\\? +Your genotype: CT"));
  const std::string bare = text(celiac(
      {{"schema", LegacyReport::kSchema}, {"panel", "celiac"}, {"custID", "C-2"}}, "bare.pdf"));
  EXPECT_THAT(bare, HasSubstr("HLA markers (0)"));
  EXPECT_THAT(bare, HasSubstr("No HLA markers in this report."));
  EXPECT_THAT(bare, Not(HasSubstr("Other genes with small effects")));
  EXPECT_THAT(bare, Not(HasSubstr("Celiac antibodies by HLA-DQ group")));
}

TEST(CarrierCeliacPdfName, DatedWithTheVariantOrReport) {
  // Midday UTC on 5 March 2025, so the local date is the same in time zones less than 12 hours
  // from UTC.
  const auto when = Clock::from_time_t(1741176000);
  EXPECT_EQ(carrierPdfFileName(LegacyReport::fromJson(carrierDoc({})), when),
            "Orvanta_Carrier_Report_microarray_2025-03-05.pdf");
  EXPECT_EQ(celiacPdfFileName(
                LegacyReport::fromJson({{"schema", LegacyReport::kSchema}, {"variant", "imputed"}}),
                when),
            "Orvanta_Celiac_Report_imputed_2025-03-05.pdf");
  // Without a variant the file name has "report" in its place.
  EXPECT_EQ(celiacPdfFileName(LegacyReport::fromJson({{"schema", LegacyReport::kSchema}}), when),
            "Orvanta_Celiac_Report_report_2025-03-05.pdf");
}

}  // namespace
}  // namespace ov
