// Every PDF maker with each of its main text fields in turn set to 20 kB of mixed text: the file is
// made, passes qpdf's check, stays under 2 MB, and (for one field of each maker) pdftotext reads
// back every piece of the text. Prints the table of maker, field, pages, size and time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/hormone/hormone_report_pdf.h"
#include "app/legacy_reports/pdf/carrier_report_pdf.h"
#include "app/legacy_reports/pdf/celiac_report_pdf.h"
#include "app/legacy_reports/pdf/critical_report_pdf.h"
#include "app/legacy_reports/pdf/dentistry_report_pdf.h"
#include "app/legacy_reports/pdf/depression_report_pdf.h"
#include "app/legacy_reports/pdf/fitness_report_pdf.h"
#include "app/legacy_reports/pdf/lactation_report_pdf.h"
#include "app/legacy_reports/pdf/nutrition_report_pdf.h"
#include "app/trait_reports/pdf/holistic_summary_pdf.h"
#include "app/trait_reports/pdf/snp_report_pdf.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/legacy_pdf/panel_pdf_test.h"

namespace ov {
namespace {

using json::Json;
using pdf_tools::pageCount;
using pdf_tools::run;
namespace fs = std::filesystem;

constexpr std::size_t kLimitBytes = 2 * 1024 * 1024;

// A piece of the mixed text, and whether pdftotext can read it back: colour emoji are drawn as
// pictures, and the shipped fonts have no Hangul (drawn as boxes with the code).
struct Piece {
  std::string text;
  bool readBack = true;
};

// The pieces of the mixed text; C1 controls sit between them, where a maker may map or drop them.
std::vector<Piece> mixedPieces() {
  std::string words;
  for (int i = 0; words.size() < 5000; ++i)
    words += "Word" + std::to_string(i) + " sample sentence with plain text. ";
  std::string longWord;
  for (int i = 0; longWord.size() < 5000; ++i)
    longWord += "Unbroken" + std::to_string(i);
  std::string cjk;
  while (cjk.size() < 3500)
    cjk += "\u904a\u4F1D\u5B50\u306E\u7814\u7A76\u3002 ";
  std::string pictures;
  while (pictures.size() < 1500)
    pictures += "\U0001F9EC\U0001F600 \uD55C\uAD6D\uC5B4 ";
  std::string tail;
  for (int i = 0; tail.size() < 5000; ++i)
    tail += "Tail" + std::to_string(i) + " closing words of the field. ";
  return {{words}, {longWord}, {cjk}, {pictures, false}, {"https://example.org/study?id=42"},
          {tail}};
}

std::string mixedText() {
  const auto pieces = mixedPieces();
  std::string all;
  const char* controls[] = {"\xC2\x85", "\xC2\x93", "\xC2\x94", "\xC2\x80", "\xC2\x9F"};
  for (std::size_t i = 0; i < pieces.size(); ++i)
    all += (i > 0 ? std::string(" ") + controls[i % 5] + " " : "") + pieces[i].text;
  return all;
}

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\n' && c != '\f' && c != '\t' && c != '-')
      out += c;
  }
  // Hyphens Pango sets where it breaks a word.
  for (auto at = out.find("\u2010"); at != std::string::npos; at = out.find("\u2010", at))
    out.erase(at, 3);
  return out;
}

// Whether `piece` reads in order in `read`, with at most `slack` other bytes between its parts
// (page headers and footers where the text crosses a page), from any place it starts (a maker may
// also print the start of a field elsewhere, shortened).
bool readsInOrder(const std::string& read, const std::string& piece, std::size_t slack) {
  const std::string opening = piece.substr(0, 5);
  for (auto start = read.find(opening); start != std::string::npos;
       start = read.find(opening, start + 1)) {
    std::size_t at = start;
    bool whole = true;
    for (char c : piece) {
      at = read.find(c, at);
      if (at == std::string::npos || at - start > piece.size() + slack) {
        whole = false;
        break;
      }
      ++at;
    }
    if (whole)
      return true;
  }
  return false;
}

// qpdf's structural check passes; cairo 1.16 lists a colour emoji's picture in a page's resources
// once per use, which qpdf reports as a duplicated key, and nothing else may be reported.
void expectStructurallySound(const fs::path& file) {
  int status = 0;
  const std::string report = run("qpdf --check '" + file.string() + "'", &status);
  for (auto at = report.find("WARNING"); at != std::string::npos;
       at = report.find("WARNING", at + 1)) {
    const std::string line = report.substr(at, report.find('\n', at) - at);
    EXPECT_THAT(line, ::testing::HasSubstr("dictionary has duplicated key /x"));
  }
  EXPECT_TRUE(status == 0 || status == 3 * 256) << report.substr(0, 2000);
}

// One maker: the fields it is tried with (the first is read back in full) and how it makes a
// PDF with a field set to a text.
struct Maker {
  std::string name;
  std::vector<std::string> fields;
  std::function<std::string(const std::string& field, const std::string& text)> make;
};

class LongTextProperty : public pdf_tools::PanelPdfTest {
 protected:
  // A legacy panel made from its sample with the field set on the first row of the first section.
  Maker panel(const std::string& name, std::vector<std::string> fields,
              std::function<async::Task<std::string>(LegacyReport)> build) {
    return {name, std::move(fields), [name, build](const std::string& field, const std::string& s) {
              Json doc = pdf_tools::sampleJson(name + "_sample.json");
              doc["sections"][0]["rows"][0][field] = s;
              return async::runUntilComplete(build(LegacyReport::fromJson(doc)),
                                             std::chrono::seconds(120));
            }};
  }

  std::vector<Maker> makers() {
    const auto letter = pdf::PageFormat::letter();
    const ReportPdfContext context = pdfContext_;
    const auto printed = printed_;
    std::vector<Maker> all;
    all.push_back(panel("nutrition", {"encourage", "geneFunction", "consequences", "avoid", "gene"},
                        [=](LegacyReport r) {
                          NutritionPdfOptions options;
                          options.printedAt = printed;
                          return buildNutritionReportPdf(std::move(r), letter, context, options);
                        }));
    all.push_back(panel(
        "detox", {"geneFunction", "encourage", "consequences", "avoid"},
        [=](LegacyReport r) { return detoxReportPdfBuilder(context)(std::move(r), letter); }));
    all.push_back(panel("carrier", {"topic", "gene", "rsid"}, [=](LegacyReport r) {
      return carrierReportPdfBuilder(context)(std::move(r), letter);
    }));
    all.push_back(panel("celiac", {"haplotype", "gene", "rsid"}, [=, this](LegacyReport r) {
      return celiacReportPdfBuilder(context, CeliacCitations::of(settings_))(std::move(r), letter);
    }));
    all.push_back(panel(
        "depression", {"treatment", "publicationHighlight", "citation", "efficacyDose", "gene"},
        [=](LegacyReport r) { return depressionReportPdfBuilder(context)(std::move(r), letter); }));
    all.push_back(panel(
        "dentistry", {"publicationHighlight", "extraInfo", "category", "gene"},
        [=](LegacyReport r) { return dentistryReportPdfBuilder(context)(std::move(r), letter); }));
    all.push_back(panel(
        "fitness", {"publicationHighlight", "extraInfo", "citation", "category"},
        [=](LegacyReport r) { return fitnessReportPdfBuilder(context)(std::move(r), letter); }));
    all.push_back(
        panel("critical_basic", {"commentary", "condition", "phenotype"}, [=](LegacyReport r) {
          return criticalBasicReportPdfBuilder(context)(std::move(r), letter);
        }));
    all.push_back(panel("critical_wgs", {"researchText", "condition", "pathogenicity", "location"},
                        [=, this](LegacyReport r) {
                          return criticalWgsReportPdfBuilder(context,
                                                             [this](const std::string& id) {
                                                               return settings_.pubmedRecordUrl(id);
                                                             })(std::move(r), letter);
                        }));
    all.push_back(
        panel("lactation", {"publicationHighlight", "citation", "gene"}, [=, this](LegacyReport r) {
          return lactationReportPdfBuilder(context, [this](const auto& note) {
            return lactation::studyLink(note, settings_);
          })(std::move(r), letter);
        }));
    const TraitPdfKit kit{fonts_, assets_, "www.orvanta.example", "support@orvanta.example"};
    for (const std::string key : {"histamineV2", "skincareV2", "pinnacor"}) {
      all.push_back(
          {"SNP " + key,
           {"Gene Function", "Heterozygous Effect", "Category", "Gene"},
           [=](const std::string& field, const std::string& s) {
             Json row{{"Category", "Degradation"},
                      {"rsid", "rs1"},
                      {"Gene", "HNMT"},
                      {"Gene Function", "Breaks down"},
                      {"Alleles", "A/G"},
                      {"ALLELES", "A/G"},
                      {"Allele", "G"},
                      {"ref_37", "A"},
                      {"Heterozygous Effect", "Slower"},
                      {"Homozygous Effect", "Much slower"}};
             row[field] = s;
             return buildSnpReportPdf(kit, "GEN-42", std::string("Jo"), printed, key, {row, row});
           }});
    }
    all.push_back({"holistic",
                   {"Avoid", "summary", "overview", "Non-Pharma"},
                   [=](const std::string& field, const std::string& s) {
                     HolisticSummaryInput input;
                     input.custID = "GEN-42";
                     input.generatedAt = printed;
                     input.panelKey = "skincareV2";
                     input.title = "Orvanta Skincare Panel Category Breakdown";
                     input.overview = field == "overview" ? s : "Overview.";
                     Json gene{{"Gene", "TNF"},
                               {"Activity", "85%"},
                               {"Avoid", "Sugar"},
                               {"Non-Pharma", "Zinc daily"}};
                     if (gene.contains(field))
                       gene[field] = s;
                     input.categories =
                         Json::array({Json{{"name", "Acne"},
                                           {"summary", field == "summary" ? s : "Acne summary"},
                                           {"genes", Json::array({gene})}}});
                     return buildHolisticSummaryPdf(kit, input);
                   }});
    all.push_back(
        {"hormone",
         {"Heterozygous Effect", "Non-Pharmaceutical Interventions, Supplements, Herbs, etc",
          "summaryMarkdown", "Gene"},
         [=](const std::string& field, const std::string& s) {
           HormonePdfData data;
           data.custID = "C-7";
           data.geneRows = {
               Json{{"Gene", "COMT"},
                    {"Pathway", "estrogen_metabolism"},
                    {"Non-Pharmaceutical Interventions, Supplements, Herbs, etc", "Magnesium"}}};
           data.snpRows = {Json{{"Gene", "COMT"},
                                {"Pathway", "estrogen_metabolism"},
                                {"rsid", "rs4680"},
                                {"ALLELES", "A/G"},
                                {"Risk Allele", "A"},
                                {"Heterozygous Effect", "Slower"}}};
           if (field == "summaryMarkdown")
             data.summaryMarkdown = s;
           for (auto* rows : {&data.geneRows, &data.snpRows}) {
             if (rows->front().contains(field))
               rows->front()[field] = s;
           }
           return async::runUntilComplete(
               buildHormoneReportPdf(data, pdf::PageFormat::letter(), context, printed),
               std::chrono::seconds(120));
         }});
    return all;
  }

  assets::AssetBundle assets_{assets::programAssetsDir()};
};

TEST_F(LongTextProperty, EveryMakerPrintsEveryFieldOf20KBOfMixedText) {
  const std::string text = mixedText();
  ASSERT_GE(text.size(), 20000u);
  std::string table = "maker | field | pages | KB | ms\n";
  int index = 0;
  for (const Maker& maker : makers()) {
    for (std::size_t f = 0; f < maker.fields.size(); ++f) {
      const std::string& field = maker.fields[f];
      SCOPED_TRACE(maker.name + " / " + field);
      const auto start = std::chrono::steady_clock::now();
      std::string bytes;
      try {
        bytes = maker.make(field, text);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
      const fs::path file = save(bytes, "maker_" + std::to_string(index++) + ".pdf", false);
      expectStructurallySound(file);
      EXPECT_LT(bytes.size(), kLimitBytes);
      const int pages = pageCount(run("pdfinfo '" + file.string() + "'"));
      table += maker.name + " | " + field + " | " + std::to_string(pages) + " | " +
               std::to_string(bytes.size() / 1024) + " | " + std::to_string(ms) + "\n";
      if (f != 0)
        continue;
      // The first field of each maker is printed whole: every piece reads back.
      const std::string read = withoutBlanks(this->text(file));
      for (const Piece& piece : mixedPieces()) {
        if (piece.readBack) {
          EXPECT_TRUE(
              readsInOrder(read, withoutBlanks(piece.text), 400 * static_cast<std::size_t>(pages)))
              << "missing: " << piece.text.substr(0, 40);
        }
      }
    }
  }
  std::printf("%s", table.c_str());
}

}  // namespace
}  // namespace ov
