// Every PDF maker with each of its main text fields long, alone and all at once: each field is
// numbered sentences with mixed text between them (a very long word, CJK, colour emoji and
// Hangul, an address, C1 controls). The file is made, passes qpdf's check, stays under 2 MB;
// pdftotext reads every numbered sentence as often as the maker prints the field (found with a
// short text first), so no part of a field is lost; and every link annotation lies inside its
// page's MediaBox and over words on it. Prints the table of maker, field(s), pages, sentences
// given and read, and links on their page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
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
// Sentences of a long field: some 5 kB, enough for two boxes side by side to be taller than a
// page each.
constexpr int kLongSentences = 120;

// Field `f`'s sentence `i`: "QB0042" for the second field's 43rd.
std::string sentenceToken(std::size_t field, int i) {
  char token[8];
  std::snprintf(token, sizeof token, "Q%c%04d", static_cast<char>('A' + field), i);
  return token;
}

// `count` numbered sentences of field `field`, with the mixed pieces after its first and second
// thirds.
std::string numberedText(std::size_t field, int count, bool mixed) {
  std::string longWord;
  for (int i = 0; longWord.size() < 600; ++i)
    longWord += "Unbroken" + std::to_string(i);
  std::string cjk;
  while (cjk.size() < 300)
    cjk += "\u904a\u4F1D\u5B50\u306E\u7814\u7A76\u3002 ";
  const std::string pieces[] = {
      longWord + " \xC2\x80 " + cjk,
      "\U0001F9EC\U0001F600 \uD55C\uAD6D\uC5B4 \xC2\x93https://example.org/study?id=42\xC2\x94"};
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (mixed && (i == count / 3 || i == 2 * count / 3))
      text += pieces[i == count / 3 ? 0 : 1] + " ";
    text += sentenceToken(field, i) + " plain words of a numbered sentence" +
            std::string(static_cast<std::size_t>(i % 4), '!') + ". ";
  }
  return text;
}

// What pdftotext reads of the numbered sentences: how often each token ("QA0000", in any letter
// case) shows, and where a shortened print of a field ends (the last token before an ellipsis).
struct TokenReading {
  std::map<std::string, int> counts;
  std::vector<std::string> shortenedAt;
};

TokenReading readTokens(const std::string& read) {
  std::string joined;
  // A token broken over two lines with a hyphen reads joined again.
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (read.compare(i, 4, "\u2010\n") == 0) {
      i += 3;
      continue;
    }
    joined += static_cast<char>(std::toupper(static_cast<unsigned char>(read[i])));
  }
  TokenReading out;
  std::string last;
  std::size_t lastEnd = 0;
  const std::string ellipsis = "\u2026";
  for (std::size_t at = 0; at < joined.size(); ++at) {
    if (joined.compare(at, ellipsis.size(), ellipsis) == 0 && !last.empty() && at - lastEnd < 80) {
      out.shortenedAt.push_back(last);
      last.clear();
      continue;
    }
    if (joined[at] != 'Q' || at + 6 > joined.size() || joined[at + 1] < 'A' || joined[at + 1] > 'Z')
      continue;
    bool digits = true;
    for (std::size_t k = at + 2; k < at + 6; ++k)
      digits = digits && joined[k] >= '0' && joined[k] <= '9';
    if (digits && (at + 6 == joined.size() || joined[at + 6] < '0' || joined[at + 6] > '9')) {
      last = joined.substr(at, 6);
      lastEnd = at + 6;
      ++out.counts[last];
    }
  }
  return out;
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

// The texts of the fields set, by field name; the others keep the sample's.
using FieldTexts = std::map<std::string, std::string>;

// One maker: the fields it is tried with, how it makes a PDF with fields set to texts, and the
// fields it reads rather than prints (keys, addresses for links, search words, parsed values).
struct Maker {
  std::string name;
  std::vector<std::string> fields;
  std::function<std::string(const FieldTexts& texts)> make;
  std::set<std::string> notPrinted = {};
};

class LongTextProperty : public pdf_tools::PanelPdfTest {
 protected:
  // A legacy panel made from its sample with the fields set on the first row of the first
  // section.
  Maker panel(const std::string& name, std::vector<std::string> fields,
              std::function<async::Task<std::string>(LegacyReport)> build,
              std::set<std::string> notPrinted = {}) {
    return {name, std::move(fields),
            [name, build](const FieldTexts& texts) {
              Json doc = pdf_tools::sampleJson(name + "_sample.json");
              for (const auto& [field, s] : texts)
                doc["sections"][0]["rows"][0][field] = s;
              return async::runUntilComplete(build(LegacyReport::fromJson(doc)));
            },
            std::move(notPrinted)};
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
    all.push_back(panel("celiac", {"haplotype", "gene", "rsid"},
                        [=, this](LegacyReport r) {
                          return celiacReportPdfBuilder(context, CeliacCitations::of(settings_))(
                              std::move(r), letter);
                        },
                        {"gene"}));
    all.push_back(panel(
        "depression", {"treatment", "publicationHighlight", "citation", "efficacyDose", "gene"},
        [=](LegacyReport r) { return depressionReportPdfBuilder(context)(std::move(r), letter); },
        {"efficacyDose"}));
    all.push_back(panel(
        "dentistry", {"publicationHighlight", "extraInfo", "category", "gene"},
        [=](LegacyReport r) { return dentistryReportPdfBuilder(context)(std::move(r), letter); },
        {"extraInfo", "category"}));
    all.push_back(panel(
        "fitness", {"publicationHighlight", "extraInfo", "citation", "category"},
        [=](LegacyReport r) { return fitnessReportPdfBuilder(context)(std::move(r), letter); },
        {"citation", "category"}));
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
                        },
                        {"location"}));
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
           [=](const FieldTexts& texts) {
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
             for (const auto& [field, s] : texts)
               row[field] = s;
             return buildSnpReportPdf(kit, "GEN-42", std::string("Jo"), printed, key, {row, row});
           }});
    }
    all.push_back(
        {"holistic", {"Avoid", "summary", "overview", "Non-Pharma"}, [=](const FieldTexts& texts) {
           auto textOf = [&](const std::string& field, const std::string& otherwise) {
             const auto it = texts.find(field);
             return it == texts.end() ? otherwise : it->second;
           };
           HolisticSummaryInput input;
           input.custID = "GEN-42";
           input.generatedAt = printed;
           input.panelKey = "skincareV2";
           input.title = "Orvanta Skincare Panel Category Breakdown";
           input.overview = textOf("overview", "Overview.");
           Json gene{{"Gene", "TNF"},
                     {"Activity", "85%"},
                     {"Avoid", "Sugar"},
                     {"Non-Pharma", "Zinc daily"}};
           for (const auto& [field, s] : texts) {
             if (gene.contains(field))
               gene[field] = s;
           }
           input.categories = Json::array({Json{{"name", "Acne"},
                                                {"summary", textOf("summary", "Acne summary")},
                                                {"genes", Json::array({gene})}}});
           return buildHolisticSummaryPdf(kit, input);
         }});
    all.push_back(
        {"hormone",
         {"Heterozygous Effect", "Non-Pharmaceutical Interventions, Supplements, Herbs, etc",
          "summaryMarkdown", "Gene"},
         [=](const FieldTexts& texts) {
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
           for (const auto& [field, s] : texts) {
             if (field == "summaryMarkdown")
               data.summaryMarkdown = s;
             for (auto* rows : {&data.geneRows, &data.snpRows}) {
               if (rows->front().contains(field))
                 rows->front()[field] = s;
             }
           }
           return async::runUntilComplete(
               buildHormoneReportPdf(data, pdf::PageFormat::letter(), context, printed));
         }});
    return all;
  }

  assets::AssetBundle assets_{assets::programAssetsDir()};
};

// What one PDF showed of its numbered fields.
struct Reading {
  int pages = 0;
  int given = 0;  // sentence prints: each sentence times the field's prints that reach it
  int read = 0;   // of those, how many pdftotext read
  int links = 0;
  int linksOnPage = 0;  // inside the MediaBox and over words of their page
  std::vector<std::string> wrong;
};

class LongTextRun : public LongTextProperty {
 protected:
  // Makes the PDF of `maker` with `texts`, checks the file, its links, and reads its text.
  std::optional<Reading> readBack(const Maker& maker, const FieldTexts& texts) {
    std::string bytes;
    try {
      bytes = maker.make(texts);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return std::nullopt;
    }
    const fs::path file = save(bytes, "maker_" + std::to_string(index_++) + ".pdf", false);
    expectStructurallySound(file);
    EXPECT_LT(bytes.size(), kLimitBytes);
    Reading reading;
    reading.pages = pageCount(run("pdfinfo '" + file.string() + "'"));
    tokens_ = readTokens(text(file));
    const auto words = pdf_tools::words(file);
    for (const auto& link : pdf_tools::linkAnnotations(file)) {
      ++reading.links;
      bool overWords = true;
      for (const auto& area : link.areas) {
        const double x = (area.x0 + area.x1) / 2, y = (area.top + area.bottom) / 2;
        overWords = overWords && std::any_of(words.begin(), words.end(), [&](const auto& w) {
                      return w.page == link.page && x >= w.x0 - 2 && x <= w.x1 + 2 &&
                             y >= w.top - 2 && y <= w.bottom + 2;
                    });
      }
      if (link.onPage() && overWords)
        ++reading.linksOnPage;
      else
        ADD_FAILURE() << "link to " << link.uri << " on page " << link.page
                      << (link.onPage() ? " not over its text" : " outside its page");
    }
    return reading;
  }

  // Field `f`'s sentences: each is read once in each whole print of the field (as many as of the
  // sentence read most often) and once in each shortened print (cut with an ellipsis) that
  // reaches it, no more, no less.
  void count(Reading& reading, const std::string& field, std::size_t f) {
    std::vector<int> read(kLongSentences), shortened(kLongSentences);
    int whole = 0;
    for (int i = 0; i < kLongSentences; ++i) {
      const std::string token = sentenceToken(f, i);
      const auto it = tokens_.counts.find(token);
      read[i] = it == tokens_.counts.end() ? 0 : it->second;
      for (const std::string& end : tokens_.shortenedAt) {
        if (end[1] == token[1] && end >= token)
          ++shortened[i];
      }
      whole = std::max(whole, read[i] - shortened[i]);
    }
    if (whole == 0)
      reading.wrong.push_back(field + " not printed");
    for (int i = 0; i < kLongSentences; ++i) {
      const int expected = whole + shortened[i];
      reading.given += expected;
      reading.read += std::min(read[i], expected);
      if (read[i] != expected) {
        reading.wrong.push_back(sentenceToken(f, i) + " read " + std::to_string(read[i]) + " of " +
                                std::to_string(expected));
      }
    }
  }

  TokenReading tokens_;
  int index_ = 0;
};

// One test per maker, so that the program's shards share them out.
const char* const kMakerNames[] = {"nutrition",    "detox",     "carrier",         "celiac",
                                   "depression",   "dentistry", "fitness",         "critical_basic",
                                   "critical_wgs", "lactation", "SNP histamineV2", "SNP skincareV2",
                                   "SNP pinnacor", "holistic",  "hormone"};

class EveryMaker : public LongTextRun, public ::testing::WithParamInterface<const char*> {};

TEST_F(LongTextRun, EveryMakerIsTried) {
  std::set<std::string> made;
  for (const Maker& maker : makers())
    made.insert(maker.name);
  EXPECT_EQ(made, std::set<std::string>(std::begin(kMakerNames), std::end(kMakerNames)));
}

TEST_P(EveryMaker, PrintsEveryNumberedSentenceOfEveryLongFieldAndLinksOnItsPage) {
  std::string table =
      "maker | field(s) | pages | sentences given | sentences read | links on page\n";
  const std::vector<Maker> all = makers();
  const auto found = std::find_if(all.begin(), all.end(),
                                  [&](const Maker& maker) { return maker.name == GetParam(); });
  ASSERT_NE(found, all.end()) << "no maker " << GetParam();
  {
    const Maker& maker = *found;
    // Each field long alone, then all at once.
    for (std::size_t f = 0; f <= maker.fields.size(); ++f) {
      const bool all = f == maker.fields.size();
      const std::string fields = all ? "all " + std::to_string(f) + " at once" : maker.fields[f];
      SCOPED_TRACE(fields);
      FieldTexts texts;
      for (std::size_t g = 0; g < maker.fields.size(); ++g) {
        if (all || g == f)
          texts[maker.fields[g]] = numberedText(g, kLongSentences, true);
      }
      auto reading = readBack(maker, texts);
      if (!reading)
        continue;
      for (std::size_t g = 0; g < maker.fields.size(); ++g) {
        if ((all || g == f) && !maker.notPrinted.contains(maker.fields[g]))
          count(*reading, maker.fields[g], g);
      }
      EXPECT_TRUE(reading->wrong.empty())
          << reading->wrong.size() << " sentences not read as often as given, first "
          << (reading->wrong.empty() ? "" : reading->wrong.front()) << ", last "
          << (reading->wrong.empty() ? "" : reading->wrong.back());
      table += maker.name + " | " + fields + " | " + std::to_string(reading->pages) + " | " +
               std::to_string(reading->given) + " | " + std::to_string(reading->read) + " | " +
               std::to_string(reading->linksOnPage) + "/" + std::to_string(reading->links) + "\n";
    }
  }
  std::printf("%s", table.c_str());
}

INSTANTIATE_TEST_SUITE_P(Makers, EveryMaker, ::testing::ValuesIn(kMakerNames),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace ov
