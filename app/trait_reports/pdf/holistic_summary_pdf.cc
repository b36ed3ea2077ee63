/*
 * Lays out a panel's holistic summary as a PDF and returns the document as a string. A builder
 * made for one report puts together a list of page runs: the cover first, then, when the input has
 * categories, the contents, the introduction, the recommendations table and the gene cards.
 * Without categories the cover is followed by the overview text alone, or by the report's markdown
 * when the overview is blank. Runs are added in reading order, and one category list feeds the
 * contents, the table and the cards, so all three follow its order.
 */
#include "app/trait_reports/pdf/holistic_summary_pdf.h"

#include "app/trait_reports/pdf/holistic_items.h"
#include "app/trait_reports/trait_text.h"
#include "pdf/box.h"
#include "pdf/document.h"
#include "pdf/flex.h"
#include "pdf/text_block.h"
#include "platform/text/number_format.h"
#include "platform/text/trim.h"

namespace ov {

using json::Json;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;
using trait_text::fieldText;
namespace kit_ = trait_pdf;

namespace {

constexpr Color kTableBorder = Color::hex(0xBDBDBD);
constexpr Color kNoteGrey = Color::hex(0x616161);
// Points per millimetre: an inch is 72 points or 25.4 mm, so 2 * kMillimetre is about 5.67 points.
constexpr double kMillimetre = 72.0 / 25.4;
// Stands in for a missing value on the gene cards, matching what formatItemList gives for an empty
// set.
constexpr const char* kEmDash = "\u2014";

// Each paragraph is one literal split for length; the parentheses say so to the compiler.
const char* const kDisclaimer[] = {
    ("This report is provided for informational and educational purposes only. It is not intended "
     "to diagnose, treat, cure, or prevent any disease. The content herein should not be "
     "interpreted as medical advice or as a substitute for professional consultation with a "
     "qualified healthcare provider."),
    ("Genetic predispositions represent potential tendencies, not certainties. Environmental "
     "factors, lifestyle, diet, and other epigenetic influences play critical roles in shaping "
     "outcomes. Orvanta does not guarantee the accuracy or completeness of external reference "
     "datasets used for imputation."),
    ("By using this report, you acknowledge that interpretations are probabilistic and may differ "
     "from results derived from direct whole genome sequencing.")};

// Adjacent literals join into one string, so only the commas separate paragraphs; losing one
// merges two paragraphs without an error. The array must have as many entries as
// kSkincareParagraphs, because introduction() picks between the two with ?: and loops over the
// result, which needs both to be the same array type.
const char* const kHistamineParagraphs[] = {
    "This report provides a comprehensive genetic analysis of histamine metabolism, degradation, "
    "and response pathways. Each category has been assessed based on single nucleotide "
    "polymorphisms (SNPs) with established relevance to histamine regulation, immune response, "
    "and inflammatory processes. The analysis encompasses key enzymes involved in histamine "
    "breakdown (such as DAO and HNMT), mast cell regulation, methylation pathways, and "
    "inflammatory mediator production that collectively influence histamine tolerance and "
    "sensitivity.",
    "Your genetic data has been phased and imputed, a process that refines and expands upon the "
    "genotyped data by statistically inferring missing variants using reference panels. This "
    "enables higher resolution and more complete coverage across the genes that influence "
    "histamine degradation, immune modulation, methylation capacity, and inflammatory response. "
    "If a SNP is missing from your uploaded genotype data, we assume the reference (functional) "
    "allele to ensure continuity and interpretability across all included pathways. This allows "
    "us to provide a complete picture even when specific variants are not directly genotyped.",
    "Each category within this report includes gene-specific activity scores, "
    "non-pharmaceutical interventions (dietary modifications, supplements, and lifestyle "
    "strategies), pharmaceutical interventions (antihistamines and related medications), and "
    "factors to avoid. This structured approach enables you to understand how your genetic "
    "profile influences histamine metabolism and immune response, providing actionable guidance "
    "for optimizing your health strategy based on your unique genetic blueprint."};

// The count of 22 and the list of names are fixed text, not taken from the input's categories, so
// a change to the panel has to be made here by hand, in both places.
const char* const kSkincareParagraphs[] = {
    "This report provides a comprehensive genetic analysis of 22 skin-related categories. Each of "
    "the following categories included has been assessed based on single nucleotide "
    "polymorphisms (SNPs) with established relevance to skin biology and function. Current "
    "categories analyzed are: Acne, Anti-Pollution, Blackheads, Collagen, Dark Circles, "
    "Detoxification, Dry Skin, Eczema, Elasticity, Hydration, Oiliness, Pores, Psoriasis, "
    "Puffiness, Redness, Sensitivity, Sun Protection, Sun Spots, Texture, Uneven Skin Tone, "
    "Whiteheads, and Wrinkles.",
    "Your genetic data has been phased and imputed, a process that refines and expands upon the "
    "genotyped data by statistically inferring missing variants using reference panels. This "
    "enables higher resolution and more complete coverage across the genes that influence skin "
    "structure, barrier function, inflammation, pigmentation, antioxidant capacity, and repair "
    "mechanisms. If a SNP is missing from your uploaded genotype data, we assume the reference "
    "(functional) allele to ensure continuity and interpretability across all included "
    "pathways. This allows us to provide a complete picture even when specific variants are not "
    "directly genotyped.",
    "Each category within this report includes gene-specific activity scores, "
    "non-pharmaceutical interventions (dietary and lifestyle modifications), pharmaceutical "
    "interventions (topical treatments and serums), and factors to avoid. This structured "
    "approach enables you to understand how your genetic profile influences each aspect of skin "
    "health and provides actionable guidance for optimizing your skincare strategy based on your "
    "unique genetic blueprint."};

pdf::TextStyle sized(double points, bool bold = false, Color color = Color::black()) {
  return {.size = points, .color = color, .bold = bold};
}

// Turns each non-breaking hyphen (U+2011) into an ASCII "-" by copying the stretches between
// matches; text without one comes back unchanged.
std::string plainHyphens(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = text.find("\u2011"); at != std::string::npos;
       at = text.find("\u2011", start)) {
    out.append(text, start, at - start);
    out += '-';
    // U+2011 takes three bytes in UTF-8, so the search resumes just after the whole character.
    start = at + 3;
  }
  out.append(text, start);
  return out;
}

// The first of the columns whose value is not blank (the last one's value otherwise).
std::string firstFilled(const Json& row, std::initializer_list<const char*> columns) {
  // Declared outside the loop so that the last column's value survives when no column is filled.
  // Order matters in the callers' lists: an earlier column wins even if a later one is filled too.
  std::string value;
  for (const char* column : columns) {
    value = fieldText(row, column);
    if (!trait_text::isBlank(value))
      break;
  }
  return plainHyphens(value);
}

// A number is read as a fraction and shown as a percentage with one decimal: "0.85" gives
// "Activity 85.0%". Other text is kept as it is, so "Reduced" gives "Activity Reduced", and a
// blank value gives the dash without the word.
std::string activityText(const std::string& value) {
  const std::string trimmed{text::trim(value)};
  if (trimmed.empty())
    return kEmDash;
  if (const auto number = trait_text::parseNumber(trimmed))
    return "Activity " + text::formatFixed(*number * 100, 1) + "%";
  return "Activity " + trimmed;
}

// Keeps empty lines, since markdownLine turns them into vertical gaps. "a\r\nb\n" gives "a", "b"
// and "", and an empty text gives one empty line, so the result is never empty.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Only the "\r" of a Windows line end is removed here; other whitespace is left to the
    // caller's trim.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos)
      return lines;
    start = end + 1;
  }
}

BlockPtr paragraph(const std::string& text, const pdf::TextStyle& style,
                   pdf::TextAlign align = pdf::TextAlign::left) {
  auto block = std::make_shared<pdf::TextBlock>(std::vector<pdf::Span>{{text, style}}, align);
  block->continues();
  return block;
}

// Builds one report. It keeps a reference to the input, so the input must outlive the builder; the
// kit is copied.
class HolisticBuilder {
 public:
  HolisticBuilder(const TraitPdfKit& kit, const HolisticSummaryInput& input)
      : kit_(kit), input_(input), date_(kit_::fmtDate(input.generatedAt)) {
    // A blank nickname is treated like a missing one: nickname_ stays unset, the cover leaves out
    // the name pill and the footer receives an empty string.
    if (input.nickname && !trait_text::isBlank(*input.nickname))
      nickname_ = std::string(text::trim(*input.nickname));
  }

  std::string build() {
    // Any other panel key gets the skincare tagline, picture and introduction.
    const bool histamine = input_.panelKey == "histamineV2";
    pdf::Document document({}, kit_::fontTheme(kit_.fonts), kit_.fonts);
    document.addRun(coverRun(histamine));
    // An empty list counts as no categories, which sends bodyRuns to the overview or the markdown
    // instead.
    const bool hasCategories = input_.categories.is_array() && !input_.categories.empty();
    if (hasCategories) {
      // Throws json::TypeError for a malformed "genes" value. Nothing here catches it, so the
      // caller gets the exception and no partial PDF.
      const auto summary = holistic_items::buildCategorySummary(input_.categories);
      document.addRun(run({contents()}));
      document.addRun(run({introduction(histamine)}));
      document.addRun(run(summaryTable(summary)));
    }
    // The returned vector lives until the loop ends, which lets each body be moved into its run
    // instead of copied.
    for (auto& body : bodyRuns(hasCategories))
      document.addRun(run(std::move(body)));
    return document.savePdf();
  }

 private:
  // Wraps a body in the page format, header and footer shared by the runs after the cover.
  pdf::Run run(Blocks body) const {
    pdf::Run run;
    run.format = kit_::pageTheme();
    run.header = [kit = kit_](const pdf::PageInfo&) { return kit_::runningHeader(kit); };
    // Header and footer callbacks hold copies rather than this, so they don't depend on the
    // builder still existing when the document calls them. The "(v2)" mark is added for the footer
    // only; the date pill on the cover shows the plain date.
    run.footer = [nickname = nickname_.value_or(""), custID = input_.custID,
                  dated = date_ + " (v2)"](const pdf::PageInfo& page) {
      return kit_::pageFooter(nickname, custID, dated, page.number, page.count);
    };
    run.body = std::move(body);
    return run;
  }

  // Fills in the run itself instead of calling run(), which is why the cover has neither running
  // header nor footer.
  pdf::Run coverRun(bool histamine) const {
    std::string title{text::trim(input_.title)};
    if (title.empty())
      title = "Orvanta Skincare Panel Holistic Summary";
    const char* tagline =
        histamine ? "Decode Your Histamine Sensitivity" : "Unlock Your Skin's Genetic Potential";
    const char* picture =
        histamine ? "assets/images/histamine-dna-grok.png" : "assets/images/skincare-dna-grok.png";
    Blocks pills;
    if (nickname_)
      pills.push_back(kit_::pill("Name: ", *nickname_));
    pills.push_back(kit_::pill("Date: ", date_));
    auto top = std::make_shared<pdf::Column>(
        Blocks{kit_::framedPicture(kit_::loadCoverPicture(kit_.assets, picture)), pdf::vspace(24),
               pdf::text(title, sized(36, true, kit_::kPrimaryDark), pdf::TextAlign::center),
               pdf::vspace(16),
               pdf::text(tagline, sized(16, true, kit_::kPrimary), pdf::TextAlign::center),
               pdf::vspace(24), kit_::rule(1.5), pdf::vspace(16), kit_::centredRow(pills, 10)},
        0, pdf::CrossAlign::center);
    auto bottom =
        kit_::coverBand(kit_::spreadRow("Orvanta", kit_.siteLabel, kit_.contactLabel), false);
    pdf::Run run;
    run.format = kit_::pageTheme();
    run.body = {kit_::coverPage(top, bottom)};
    return run;
  }

  // The number keeps its own width and the label takes the rest of the row, so a long label wraps
  // beside the number, not under it.
  BlockPtr numberedLine(const std::string& number, const std::string& label) const {
    return pdf::padded({0, 0, 0, 4}, pdf::row({pdf::fixed(pdf::text(number, kit_::body())),
                                               pdf::flex(pdf::text(label, kit_::body()))}));
  }

  BlockPtr contents() const {
    Blocks lines{pdf::text("Table of Contents", kit_::h2()), pdf::vspace(12),
                 numberedLine("1. ", "Introduction"),
                 numberedLine("2. ", "Summary Recommendations Table")};
    std::size_t position = 0;
    for (const auto& entry : input_.categories) {
      // The null test is needed besides contains(), because a key can be present with a null
      // value; such an entry gets no line.
      if (entry.is_object() && entry.contains("name") && !entry["name"].is_null())
        lines.push_back(numberedLine(std::to_string(position + 3) + ". ",
                                     std::string(text::trim(fieldText(entry, "name")))));
      ++position;
    }
    return pdf::padded({0, 24, 0, 24}, pdf::column(std::move(lines)));
  }

  BlockPtr introduction(bool histamine) const {
    Blocks parts{pdf::text("Introduction", kit_::h1()), pdf::vspace(16)};
    // Works on the array itself only while both choices have the same length; with different
    // lengths they would decay to pointers and the loop would not compile.
    for (const char* text : histamine ? kHistamineParagraphs : kSkincareParagraphs) {
      parts.push_back(paragraph(text, kit_::body(), pdf::TextAlign::justify));
      parts.push_back(pdf::vspace(12));
    }
    parts.push_back(pdf::vspace(24));
    parts.push_back(kit_::rule(1));
    parts.push_back(pdf::vspace(16));
    parts.push_back(pdf::keepWithNext(pdf::text("Disclaimer", kit_::h3())));
    parts.push_back(pdf::vspace(12));
    for (std::size_t i = 0; i < std::size(kDisclaimer); ++i) {
      // The gap goes between paragraphs only, so none follows the last one.
      if (i > 0)
        parts.push_back(pdf::vspace(12));
      parts.push_back(paragraph(kDisclaimer[i], kit_::body(), pdf::TextAlign::justify));
    }
    return pdf::padded({0, 24, 0, 24}, pdf::column(std::move(parts)));
  }

  // Draws the header row and the category rows alike, which keeps their columns aligned. Takes at
  // most four cells, as the weights are looked up by cell index.
  static BlockPtr summaryRow(std::vector<BlockPtr> cells, std::optional<Color> fill, double padding,
                             pdf::CrossAlign cross) {
    // The weights add up to 12, so the supplements column gets 4/12 of the width, twice the
    // category column.
    static constexpr double kWeights[] = {2, 4, 3, 3};
    std::vector<pdf::FlexChild> children;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Gaps apply only to the inner sides of cells: neighbouring columns stand 16 + 16 = 32
      // points apart, while the outer cells are inset by the row's padding alone.
      const pdf::Edges gap{i == 0 ? 0.0 : 16.0, 0, i + 1 == cells.size() ? 0.0 : 16.0, 0};
      children.push_back(pdf::flex(pdf::padded(gap, cells[i]), kWeights[i]));
    }
    pdf::BoxStyle style;
    style.padding = pdf::Edges::all(padding);
    style.background = fill;
    style.borders = pdf::Borders::all(1, kTableBorder);
    return pdf::box(style, pdf::row(std::move(children), 0, pdf::MainAlign::start, cross));
  }

  // Returns the heading and every row as separate blocks of the run, not as one column like
  // contents(). That is why the top padding sits on the heading alone.
  Blocks summaryTable(const holistic_items::CategorySummary& summary) const {
    Blocks parts{pdf::padded({0, 24, 0, 0}, pdf::text("Summary of Recommendations", kit_::h2())),
                 pdf::vspace(16),
                 pdf::text("This table summarizes all supplement, pharmaceutical, and avoidance "
                           "recommendations for genes with mutations in each category.",
                           sized(10, false, kNoteGrey)),
                 pdf::vspace(16)};
    const pdf::TextStyle head = sized(10, true, Color::white());
    // Tied to the following block so that the column titles are not left at the foot of a page
    // without a row.
    parts.push_back(
        pdf::keepWithNext(summaryRow({pdf::text("Category", head), pdf::text("Supplements", head),
                                      pdf::text("Pharma", head), pdf::text("Avoid", head)},
                                     kit_::kPrimary, 8, pdf::CrossAlign::center)));
    std::size_t index = 0;
    for (const auto& [name, items] : summary) {
      const pdf::TextStyle cell = sized(8);
      // Shading starts with the tinted surface colour at index 0 and alternates with white.
      parts.push_back(
          summaryRow({pdf::text(name, sized(8, true)),
                      pdf::text(holistic_items::formatItemList(items.supplements), cell),
                      pdf::text(holistic_items::formatItemList(items.pharma), cell),
                      pdf::text(holistic_items::formatItemList(items.avoid), cell)},
                     index % 2 == 0 ? kit_::kSurface : Color::white(), 6, pdf::CrossAlign::start));
      ++index;
    }
    parts.push_back(pdf::vspace(24));
    return parts;
  }

  // Makes the bordered card of one gene: a line with gene, name and activity, then the
  // intervention sections that have text. Rows may name the same value in different ways, so the
  // lists of column names are alternatives in order of preference.
  static BlockPtr geneCard(const Json& row, Color fill) {
    const std::string gene = plainHyphens(fieldText(row, "Gene"));
    const std::string fullName = firstFilled(row, {"Full Gene Name", "Gene Function"});
    const std::string activity =
        activityText(firstFilled(row, {"Overall Gene Activity", "Activity"}));
    // Only a truly empty text becomes a dash here; activityText has already supplied its own dash
    // for a blank activity.
    auto cell = [](const std::string& text) {
      return pdf::flex(
          pdf::padded(pdf::Edges::all(6), pdf::text(text.empty() ? kEmDash : text, kit_::body())));
    };
    Blocks parts{pdf::row({cell(gene), cell(fullName), cell(activity)}, 0, pdf::MainAlign::start,
                          pdf::CrossAlign::center),
                 kit_::rule(1)};
    // The order of this array is the order on the card.
    const std::pair<const char*, std::string> blocks[] = {
        {"Non-pharma interventions",
         firstFilled(row,
                     {"Non-Pharma", "Non-Pharmaceutical Interventions, Supplements, Herbs, etc",
                      "Non-Pharmaceutical Actions"})},
        {"Pharma interventions",
         firstFilled(row, {"Pharma", "Most Relevant Pharmaceutical Interventions",
                           "Pharmaceutical Options"})},
        {"Things to Avoid", firstFilled(row, {"Avoid", "Things to Avoid"})}};
    for (const auto& [title, text] : blocks) {
      // A section without text is left out together with its title and rule.
      if (trait_text::isBlank(text))
        continue;
      parts.push_back(pdf::padded(
          pdf::Edges::all(6),
          pdf::column({pdf::text(title, sized(10, true)), paragraph(text, kit_::body())})));
      // The string_view makes this a comparison of characters; comparing the const char* values
      // would compare addresses. The rule separates a section from the next one, so the final
      // section gets none.
      if (std::string_view(title) != "Things to Avoid")
        parts.push_back(kit_::rule(1));
    }
    pdf::BoxStyle outline;
    outline.background = fill;
    outline.borders = pdf::Borders::all(1, kit_::kBorder);
    outline.radius = 6;
    return pdf::padded({0, 0, 0, 6}, pdf::box(outline, pdf::column(std::move(parts))));
  }

  // Gives one list of blocks per run. With categories each one has its own run; without them a
  // filled overview replaces the markdown entirely, and the markdown is read only when the
  // overview is blank.
  std::vector<Blocks> bodyRuns(bool hasCategories) const {
    std::vector<Blocks> runs;
    const std::string overview{text::trim(input_.overview)};
    if (!hasCategories) {
      if (!overview.empty()) {
        runs.push_back({paragraph(overview, kit_::body()), pdf::vspace(12)});
        return runs;
      }
      // markdownLine writes to runs.back(), so one run must exist before the first line.
      runs.push_back({});
      bool titleDropped = false;
      for (const auto& line : splitLines(input_.markdown)) {
        const std::string trimmed{text::trim(line)};
        // Only the first level-one or level-two heading is dropped, wherever it stands; later ones
        // go through markdownLine. With "# Report" followed by "## Sleep", just "Sleep" is
        // printed.
        if (!titleDropped && (trimmed.starts_with("# ") || trimmed.starts_with("## "))) {
          titleDropped = true;
          continue;
        }
        markdownLine(trimmed, runs);
      }
      return runs;
    }
    runs.push_back({});
    if (!overview.empty()) {
      runs.back().push_back(pdf::keepWithNext(pdf::text("Overall Summary", kit_::h2())));
      runs.back().push_back(pdf::vspace(6));
      runs.back().push_back(paragraph(overview, kit_::body()));
      runs.back().push_back(pdf::vspace(12));
    }
    // The first category continues in the run opened above, so it follows the overall summary;
    // each later category opens a new run.
    bool firstEntry = true;
    for (const auto& entry : input_.categories) {
      if (!firstEntry)
        runs.push_back({});
      firstEntry = false;
      // Stays valid for the rest of this pass because runs grows only at the top of the loop.
      // Taking it before that push_back could leave it dangling.
      Blocks& section = runs.back();
      const std::string name{text::trim(fieldText(entry, "name"))};
      const std::string summary{text::trim(fieldText(entry, "summary"))};
      if (!name.empty()) {
        section.push_back(pdf::keepWithNext(pdf::text(name, sized(20, true))));
        section.push_back(pdf::vspace(6));
      }
      if (!summary.empty()) {
        section.push_back(paragraph(summary, sized(11)));
        section.push_back(pdf::vspace(6));
      }
      // Counts the cards drawn, not the rows read, so a skipped row does not break the alternation
      // of colours. The first card is white.
      std::size_t j = 0;
      if (entry.is_object() && entry.contains("genes") && entry["genes"].is_array()) {
        for (const auto& row : entry["genes"]) {
          if (!row.is_object())
            continue;
          section.push_back(geneCard(row, j % 2 == 0 ? Color::white() : kit_::kSurface));
          ++j;
        }
      }
      section.push_back(pdf::vspace(12));
    }
    return runs;
  }

  // Adds the blocks for one trimmed line to the last run, opening another run for larger headings.
  // Each line is handled alone, so consecutive text lines become separate paragraphs. The prefixes
  // include the space: "**Note** text" is not a bullet and reaches the last branch, where its
  // marks are removed.
  static void markdownLine(const std::string& line, std::vector<Blocks>& runs) {
    auto headingOnNewPage = [&](std::string text, double size, double gap) {
      // An empty last run is reused, so a heading that comes first does not leave an empty run
      // before it.
      if (!runs.back().empty())
        runs.push_back({});
      runs.back().push_back(
          pdf::keepWithNext(paragraph(std::string(text::trim(text)), sized(size, true))));
      runs.back().push_back(pdf::vspace(gap));
    };
    // headingOnNewPage may grow runs and so invalidate this reference; the branches that call it
    // must not use blocks afterwards.
    Blocks& blocks = runs.back();
    if (line.empty()) {
      blocks.push_back(pdf::vspace(6));
    } else if (line.starts_with("# ")) {
      headingOnNewPage(line.substr(2), 28, 8);
    } else if (line.starts_with("## ")) {
      headingOnNewPage(line.substr(3), 20, 6);
    } else if (line.starts_with("### ")) {
      blocks.push_back(
          pdf::keepWithNext(paragraph(std::string(text::trim(line.substr(4))), sized(16, true))));
      blocks.push_back(pdf::vspace(6));
    } else if (line == "---" || line == "----") {
      blocks.push_back(pdf::padded({0, 7.5, 0, 7.5}, kit_::rule(1)));
    } else if (line.starts_with("- ") || line.starts_with("* ")) {
      pdf::BoxStyle dot;
      dot.shape = pdf::BoxShape::circle;
      dot.width = 2 * kMillimetre;
      dot.height = 2 * kMillimetre;
      dot.background = Color::black();
      // Moves the dot down from the top of the row, towards the middle of the first text line.
      dot.margin.top = 5;
      blocks.push_back(pdf::padded(
          {5 * kMillimetre, 0, 0, 2 * kMillimetre},
          pdf::row(
              {pdf::fixed(pdf::box(dot)),
               pdf::flex(paragraph(stripEmphasisMarks(text::trim(line.substr(2))), sized(11)))},
              6)));
    } else {
      blocks.push_back(paragraph(stripEmphasisMarks(line), sized(11)));
    }
  }

  // Shares its name with the namespace alias. Lookup before "::" ignores data members, so
  // kit_::body() means the alias and kit_.fonts this member.
  TraitPdfKit kit_;
  // A reference, not a copy: the builder must not be kept beyond the call that supplied the input.
  const HolisticSummaryInput& input_;
  std::string date_;
  std::optional<std::string> nickname_;
};

}  // namespace

// Removes the four mark characters wherever they occur, without pairing them: "**Zinc** daily"
// becomes "Zinc daily", but "a_b" also becomes "ab". Going byte by byte works for UTF-8, as these
// ASCII values never occur inside a multi-byte character.
std::string stripEmphasisMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '*' || text[i] == '_' || text[i] == '~' || text[i] == '`')
      continue;
    out += text[i];
  }
  return out;
}

// The builder is a temporary that lives until build() has returned, well within the lifetime of
// input.
std::string buildHolisticSummaryPdf(const TraitPdfKit& kit, const HolisticSummaryInput& input) {
  return HolisticBuilder(kit, input).build();
}

// Takes both arguments by value so that the coroutine owns them; references could dangle if the
// caller's objects were gone when the body runs. There is no co_await inside, so the whole PDF is
// built in one go on the thread that runs the task.
async::Task<std::string> generateHolisticSummaryPdf(TraitPdfKit kit, HolisticSummaryInput input) {
  co_return buildHolisticSummaryPdf(kit, input);
}

}  // namespace ov
