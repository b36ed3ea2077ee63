/*
 * Lays out the SNP report of a panel as a PDF document made of runs: a cover, an introduction,
 * then a summary table for Pinnacor or a contents list for the other panels, and one run for each
 * category. The builder sorts the rows before anything points into them, then passes pointers to
 * the runs. Headers, footers and table rows are made by callbacks while the document is drawn,
 * when the builder is already gone, so these hold their own copies or a share of the rows.
 * Pinnacor categories are drawn as cards, the others as tables whose column names stand in the
 * page header. Allele counts from the rules decide the explanations and the fill colours.
 */
#include "app/trait_reports/pdf/snp_report_pdf.h"

#include "app/trait_reports/pdf/snp_pdf_rules.h"
#include "app/trait_reports/trait_text.h"
#include "pdf/box.h"
#include "pdf/document.h"
#include "pdf/flex.h"
#include "pdf/table.h"
#include "pdf/text_block.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov {

using json::Json;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;
using snp_pdf::SnpPanel;
using trait_text::fieldText;
namespace kit_ = trait_pdf;

namespace {

// These three strong colours are used as fills only after lightening, so that the text on them
// stays readable; the danger colour also frames alleles that differ from the reference.
constexpr Color kSuccess = Color::hex(0x2E7D32);
constexpr Color kWarning = Color::hex(0xF9A825);
constexpr Color kDanger = Color::hex(0xD32F2F);
// The surface colours are pale already and are used as they are, behind card sections and cells.
constexpr Color kAccentSurface = Color::hex(0xE7F7F5);
constexpr Color kSuccessSurface = Color::hex(0xEAF3EA);
constexpr Color kWarningSurface = Color::hex(0xFEF6E5);
constexpr Color kNeutralSurface = Color::hex(0xEAF0F2);

Color lighten(Color color, double t) {
  return color.overWhite(1 - t);
}

// These texts are both the headings and the keys looked up in the rows, so changing one changes
// which entry is printed. The table's column count must match them.
const char* const kSnpColumns[] = {"rsid", "Gene", "Gene Function", "Alleles", "Mutation Effect"};

// The panels fill these fields by position, so a new or moved field must be matched in each of
// them. The introduction builds sentences around two of them: `wgsTopics` must come without a full
// stop, because the sentence is closed after it, while `traits` brings its own.
struct PanelTexts {
  const char* title;
  const char* tagline;
  const char* version;
  int total;
  const char* picture;
  const char* opening;
  const char* wgsTopics;
  const char* traits;
  const char* tendencies;
};

// The texts are static, so the returned reference stays valid for the whole run of the program and
// the builder can keep it.
const PanelTexts& textsOf(SnpPanel panel) {
  static const PanelTexts kPinnacor{
      "Orvanta Pinnacor Panel SNP Information",
      "Discover Your Hidden Powers",
      "(v1)",
      25,
      "assets/images/pinnacor-dna-grok.png",
      "This report provides a comprehensive genetic overview of performance-enhancing traits "
      "using the Orvanta Pinnacor Panel. Every meaningful single nucleotide polymorphism (SNP) "
      "included in this analysis has been selected for its established relevance to cognitive "
      "function, physical performance, stress resilience, mood regulation, and other beneficial "
      "human capabilities.",
      "neurotransmitter function, athletic performance, stress response, and cognitive "
      "enhancement",
      "traits such as intelligence, memory, athletic ability, stress tolerance, mood, and other "
      "performance-related characteristics.",
      "Genetic predispositions represent potential tendencies, not certainties. Environmental "
      "factors, lifestyle, diet, training, and other epigenetic influences play critical roles "
      "in shaping outcomes."};
  static const PanelTexts kHistamine{
      "Orvanta Histamine Panel SNP Information",
      "Decode Your Histamine Sensitivity",
      "(v2)",
      116,
      "assets/images/histamine-dna-grok.png",
      "This report provides a comprehensive genetic overview of histamine-related pathways using "
      "the Orvanta Histamine Panel. Every meaningful single nucleotide polymorphism (SNP) "
      "included in this analysis has been selected for its established relevance to histamine "
      "metabolism, degradation, immune modulation, or inflammatory response.",
      "histamine degradation enzymes (such as DAO and HNMT), mast cell regulation, methylation "
      "capacity, and inflammatory mediator production",
      "histamine tolerance, immune response, inflammatory processes, methylation efficiency, and "
      "related pathways.",
      "Genetic predispositions represent potential tendencies, not certainties. Environmental "
      "factors, lifestyle, diet, and other epigenetic influences play critical roles in shaping "
      "outcomes."};
  static const PanelTexts kSkincare{
      "Orvanta Skincare Panel SNP Information",
      "Unlock Your Skin's Genetic Potential",
      "(v2)",
      135,
      "assets/images/skincare-dna-grok.png",
      "This report provides a comprehensive genetic overview of skin-related traits using the "
      "Orvanta Skincare Panel. Every meaningful single nucleotide polymorphism (SNP) included in "
      "this analysis has been selected for its established relevance to skin health, structure, "
      "or appearance.",
      "collagen formation, barrier integrity, pigmentation, and cellular repair",
      "traits such as elasticity, hydration, pigmentation, inflammation, detoxification, and "
      "more.",
      "Genetic predispositions represent potential tendencies, not certainties. Environmental "
      "factors, lifestyle, diet, and other epigenetic influences play critical roles in shaping "
      "outcomes."};
  // The switch has no default, so a compiler that checks enum switches can point out a panel added
  // later without texts.
  switch (panel) {
    case SnpPanel::pinnacor:
      return kPinnacor;
    case SnpPanel::histamine:
      return kHistamine;
    case SnpPanel::skincare:
      break;
  }
  return kSkincare;
}

// Joins the shared paragraphs with the panel's own wording into one text. The disclaimer's title
// is an ordinary paragraph here and gets no style of its own.
std::string introductionOf(SnpPanel panel) {
  const PanelTexts& t = textsOf(panel);
  // The skincare text quotes N/A with typographic marks, which the sanitising makes plain.
  const std::string quotedNa = panel == SnpPanel::skincare ? "\u201CN/A\u201D" : "\"N/A\"";
  const std::vector<std::string> paragraphs = {
      t.opening,
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): paragraphs are split for their length
      "Your genetic data has been phased and imputed, a process that refines and expands upon "
      "the genotyped data by statistically inferring missing variants using reference panels. "
      "This enables higher resolution and more complete coverage.",
      "If a SNP is missing from your uploaded genotype data, we assume the reference (functional) "
      "allele to ensure continuity and interpretability across all included pathways. This "
      "allows us to provide a complete picture even when specific variants are not directly "
      "genotyped.",
      "When a SNP shows " + quotedNa +
          " under the Alleles column, it means that this variant is not present in standard "
          "genotyping data and can only be captured through whole genome sequencing. Obtaining "
          "this data through WGS allows for a fuller and more precise representation of your "
          "genome, improving confidence in the interpretation of key pathways, particularly "
          "those related to " +
          t.wgsTopics +
          ". For this reason, we strongly recommend whole genome sequencing if you wish to "
          "access the complete dataset behind this panel.",
      std::string("Each entry within this report lists the SNP identifier (rsID), genotype, gene, "
                  "gene function, and predicted biological effect, enabling a detailed view of "
                  "how your genetics may influence ") +
          t.traits,
      "Disclaimer",
      "This report is provided for informational and educational purposes only. It is not "
      "intended to diagnose, treat, cure, or prevent any disease. The content herein should not "
      "be interpreted as medical advice or as a substitute for professional consultation with a "
      "qualified healthcare provider.",
      t.tendencies,
      "Orvanta does not guarantee the accuracy or completeness of external reference datasets "
      "used for imputation. By using this report, you acknowledge that interpretations are "
      "probabilistic and may differ from results derived from direct whole genome sequencing.",
  };
  std::string text;
  for (const auto& paragraph : paragraphs) {
    // The separator goes in front of each paragraph but the first, so the text neither starts nor
    // ends with blank lines.
    if (!text.empty())
      text += "\n\n";
    text += paragraph;
  }
  return text;
}

pdf::TextStyle sized(double points, bool bold = false) {
  return {.size = points, .bold = bold};
}

// The optional rule is the bottom border of the box, which separates stacked card sections without
// a block between them.
BlockPtr filled(Color fill, pdf::Edges padding, BlockPtr child, bool ruleBelow = false) {
  pdf::BoxStyle style;
  style.padding = padding;
  style.background = fill;
  if (ruleBelow)
    style.borders.bottom = {1, kit_::kBorder};
  return pdf::box(style, std::move(child));
}

// Builds one document of the SNP report.
class SnpReportBuilder {
 public:
  SnpReportBuilder(const TraitPdfKit& kit, std::string custID, std::optional<std::string> nickname,
                   std::chrono::system_clock::time_point generatedAt, SnpPanel panel)
      : kit_(kit),
        custID_(std::move(custID)),
        panel_(panel),
        texts_(textsOf(panel)),
        date_(kit_::fmtDate(generatedAt)) {
    // A nickname of nothing but spaces counts as none: the cover then has no nickname pill, and
    // the footer gets an empty text.
    if (nickname && !text::trim(*nickname).empty())
      nickname_ = std::string(text::trim(*nickname));
  }

  std::unique_ptr<pdf::Document> build(std::vector<Json> given) {
    // The tables build their rows while the document is drawn: they share the rows.
    auto kept = std::make_shared<std::vector<Json>>(std::move(given));
    // From here on the vector must not grow or shrink, since the runs below keep pointers to its
    // elements.
    std::vector<Json>& rows = *kept;
    auto made = std::make_unique<pdf::Document>(pdf::DocumentInfo{}, kit_::fontTheme(kit_.fonts),
                                                kit_.fonts);
    pdf::Document& document = *made;
    document.addRun(coverRun());
    // The effect is worked out from the alleles and replaces whatever "Mutation Effect" the row
    // came with. Pinnacor rows have no such column in their layout and are left as given.
    if (panel_ != SnpPanel::pinnacor) {
      for (auto& row : rows)
        row["Mutation Effect"] = snp_pdf::mutationEffect(row);
    }
    // Sorting has to come before the summary and the groups take pointers. A later sort would move
    // other rows to the same addresses, and categories would then show rows that are not theirs.
    snp_pdf::sortRows(rows, panel_);
    document.addRun(introductionRun(snp_pdf::analysedCount(rows)));
    if (panel_ == SnpPanel::pinnacor)
      document.addRun(summaryRun(rows));
    const auto groups = snp_pdf::groupByCategory(rows);
    if (panel_ != SnpPanel::pinnacor)
      document.addRun(contentsRun(groups));
    // The map is walked in the same order as for the contents list, so the categories follow as
    // listed there. Each run gets a copy of its pointers and a share of the rows, because `groups`
    // ends with this function.
    for (const auto& [category, members] : groups)
      document.addRun(categoryRun(category, members, kept));
    return made;
  }

 private:
  std::string nicknameText() const { return nickname_.value_or(""); }

  // The common shape of the runs after the cover. The header callback copies the kit instead of
  // using the builder, which no longer exists when the pages are drawn.
  pdf::Run framedRun(Blocks body) const {
    pdf::Run run;
    run.format = kit_::pageTheme();
    run.header = [kit = kit_](const pdf::PageInfo&) { return kit_::runningHeader(kit); };
    run.footer = footer();
    run.body = std::move(body);
    return run;
  }

  // The date and version are joined now, while the page number and count come in with each page
  // drawn. The captured values are copies for the same reason as in the header.
  std::function<BlockPtr(const pdf::PageInfo&)> footer() const {
    return [nickname = nicknameText(), custID = custID_,
            dated = date_ + " " + texts_.version](const pdf::PageInfo& page) {
      return kit_::pageFooter(nickname, custID, dated, page.number, page.count);
    };
  }

  // The cover sets no header or footer on its run; its bands are part of the body and carry
  // similar details.
  pdf::Run coverRun() const {
    Blocks pills;
    if (nickname_)
      pills.push_back(kit_::pill("Nickname: ", *nickname_));
    pills.push_back(kit_::pill("Date: ", date_));
    pdf::BoxStyle frame;
    frame.width = 320;
    frame.padding.left = 20;
    auto top = std::make_shared<pdf::Column>(
        Blocks{kit_::coverBand(kit_::spreadRow("Orvanta", kit_.siteLabel, kit_.contactLabel), true),
               pdf::vspace(16),
               pdf::box(frame,
                        kit_::framedPicture(kit_::loadCoverPicture(kit_.assets, texts_.picture))),
               pdf::vspace(24),
               pdf::text(texts_.title, sized(36, true).withColor(kit_::kPrimaryDark),
                         pdf::TextAlign::center),
               pdf::vspace(16),
               pdf::text(texts_.tagline, sized(16, true).withColor(kit_::kPrimary),
                         pdf::TextAlign::center),
               pdf::vspace(24), kit_::rule(1.5), pdf::vspace(16), kit_::centredRow(pills, 10)},
        0, pdf::CrossAlign::center);
    // The lower band shows the same nickname, ID and dated version that the footer prints on the
    // later pages.
    auto bottom = kit_::coverBand(
        kit_::spreadRow(nicknameText(), custID_, date_ + " " + texts_.version), false);
    pdf::Run run;
    run.format = kit_::pageTheme();
    run.body = {kit_::coverPage(top, bottom)};
    return run;
  }

  // The total is the fixed size of the panel and not the number of rows given. With 98 usable
  // rows, the histamine panel reads "98 SNPs were analyzed out of a total 116".
  pdf::Run introductionRun(int analysed) const {
    const std::string coverage = "Panel coverage: " + std::to_string(analysed) +
                                 " SNPs were analyzed out of a total " +
                                 std::to_string(texts_.total) + " possible polymorphisms.";
    // The joined text is sanitised as a whole, which also turns the skincare panel's typographic
    // quotation marks into plain ones.
    auto intro = std::make_shared<pdf::Column>(
        Blocks{pdf::text("Introduction", kit_::h2()), pdf::vspace(8),
               pdf::text(snp_pdf::sanitizeForPdf(text::trim(introductionOf(panel_))), sized(9)),
               pdf::vspace(12), pdf::text(coverage, kit_::body(kit_::kPrimaryDark))});
    intro->keepTogether();
    return framedRun({pdf::padded(pdf::Edges::all(24), intro)});
  }

  pdf::Run contentsRun(const std::map<std::string, std::vector<const Json*>>& groups) const {
    Blocks lines{pdf::text("Table of Contents", kit_::h2()), pdf::vspace(8)};
    // A report without rows has no groups; the page then says so instead of showing a bare
    // heading.
    if (groups.empty())
      lines.push_back(pdf::text("No categories available.", kit_::body()));
    for (const auto& [category, members] : groups)
      lines.push_back(pdf::padded({0, 0, 0, 4}, pdf::text(categoryTitle(category), kit_::body())));
    return framedRun({pdf::padded(pdf::Edges::all(24), pdf::column(lines))});
  }

  // Used by the contents list and the page header alike, so that rows without a category appear
  // under the same name in both.
  static std::string categoryTitle(const std::string& category) {
    return category.empty() ? "Uncategorised" : category;
  }

  // Sorts pointers and not the rows, so the order made by sortRows stays intact for the category
  // runs that follow.
  pdf::Run summaryRun(const std::vector<Json>& rows) const {
    std::vector<const Json*> ordered;
    for (const auto& row : rows)
      ordered.push_back(&row);
    // Rows with two beneficial alleles come first, then those with one, then the rest, and within
    // these by gene regardless of case. Rows still equal keep the order of sortRows. A row with
    // one copy in gene "ACTN3" thus follows a row with two copies in gene "COMT".
    std::stable_sort(ordered.begin(), ordered.end(), [](const Json* a, const Json* b) {
      const int pa = snp_pdf::zygosityPriority(*a);
      const int pb = snp_pdf::zygosityPriority(*b);
      if (pa != pb)
        return pa < pb;
      return text::toLowerCase(fieldText(*a, "Gene")) < text::toLowerCase(fieldText(*b, "Gene"));
    });
    const pdf::TextStyle head = sized(9, true);
    const pdf::TextStyle cell = sized(9);
    std::vector<pdf::TableRow> tableRows;
    pdf::TableRow header;
    for (const char* title :
         {"Gene", "rsid", "Allele", "Your Alleles", "Prevalence", "Zygosity Explanation"})
      header.cells.push_back({pdf::text(title, head)});
    tableRows.push_back(std::move(header));
    for (const Json* row : ordered) {
      pdf::TableRow line;
      // The keys must stay in the order of the headings above, though some differ in wording:
      // "ALLELES" fills "Your Alleles" and "Worldwide Prevalence" fills "Prevalence". The sixth
      // cell is added below because it needs a computed text and a fill.
      for (const char* key : {"Gene", "rsid", "Allele", "ALLELES", "Worldwide Prevalence"})
        line.cells.push_back({pdf::text(snp_pdf::sanitizeForPdf(fieldText(*row, key)), cell)});
      // The explanation and the cell's colour are both derived from these two raw values, so they
      // agree on the number of copies.
      const std::string genotype = fieldText(*row, "ALLELES");
      const std::string beneficial = fieldText(*row, "Allele");
      line.cells.push_back(
          {pdf::text(snp_pdf::sanitizeForPdf(snp_pdf::zygosityExplanation(
                         fieldText(*row, "Homozygous Effect"),
                         fieldText(*row, "Heterozygous Effect"), genotype, beneficial)),
                     cell),
           zygosityColor(genotype, beneficial)});
      tableRows.push_back(std::move(line));
    }
    pdf::TableStyle style;
    style.cellPadding = pdf::Edges::symmetric(6, 4);
    // Tells the table that the first row pushed above is the heading, which gets the header fill
    // in place of the alternating row colours.
    style.headerRows = 1;
    style.headerFill = kit_::kHeaderFill;
    style.evenFill = Color::white();
    style.oddFill = kit_::kSurface;
    style.lines = pdf::TableLines::grid;
    style.lineWidth = 0.6;
    style.lineColor = kit_::kBorder;
    // The numbers are shares and not percentages: they add up to 99, so the explanation gets
    // 30/99, a little under a third of the width.
    auto table = pdf::table(
        {pdf::TableColumn::ratio(15), pdf::TableColumn::ratio(18), pdf::TableColumn::ratio(9),
         pdf::TableColumn::ratio(12), pdf::TableColumn::ratio(15), pdf::TableColumn::ratio(30)},
        std::move(tableRows), style);
    // Ties the heading to the table, so that it is not left alone at the foot of a page.
    return framedRun({pdf::keepWithNext(
                          pdf::padded({24, 12, 24, 8}, pdf::text("Mutations Summary", kit_::h2()))),
                      pdf::padded({24, 0, 24, 0}, table)});
  }

  // Follows the cases of zygosityExplanation: green for two copies, yellow for one, neutral for
  // none. White marks a genotype that could not be counted, for which the explanation is empty.
  static Color zygosityColor(const std::string& genotype, const std::string& beneficial) {
    switch (snp_pdf::beneficialCopies(genotype, beneficial)) {
      case 2:
        return lighten(kSuccess, 0.5);
      case 1:
        return lighten(kWarning, 0.3);
      case 0:
        return kNeutralSurface;
      default:
        return Color::white();
    }
  }

  // Shared by the column names in the page header and the rows in the body, so that padding and
  // grid lines match where the two tables meet.
  static pdf::TableStyle snpTableStyle() {
    pdf::TableStyle style;
    style.cellPadding = pdf::Edges::symmetric(8, 6);
    style.lines = pdf::TableLines::grid;
    style.lineWidth = 1;
    style.lineColor = kit_::kBorder;
    return style;
  }

  // Five equal shares, one for each entry of kSnpColumns. The header table and the body table both
  // use them, which keeps the names above their columns.
  static std::vector<pdf::TableColumn> snpColumns() {
    return std::vector<pdf::TableColumn>(5, pdf::TableColumn::ratio(1));
  }

  // Starts from the common frame with an empty body, then puts in a header that names the category
  // and fills the body with either a table or cards.
  pdf::Run categoryRun(const std::string& category, const std::vector<const Json*>& members,
                       std::shared_ptr<std::vector<Json>> rows) const {
    pdf::Run run = framedRun({});
    const bool tables = panel_ != SnpPanel::pinnacor;
    // Replaces the header set by framedRun, so it has to draw the running header itself. The title
    // and the kit are captured by value because the callback runs when the pages are drawn.
    run.header = [kit = kit_, title = categoryTitle(category), tables](const pdf::PageInfo&) {
      // Two lines at most, ended by an ellipsis: a header has a quarter of the page, and the
      // contents list the title whole.
      auto heading =
          std::make_shared<pdf::TextBlock>(std::vector<pdf::Span>{{title, kit_::h2(), {}}});
      heading->maxLines(2);
      Blocks parts{kit_::runningHeader(kit), pdf::padded(pdf::Edges::all(12), heading)};
      // The names are part of the page header and so stand above the rows on each page the
      // category takes up. Cards label their own values and need none.
      if (tables) {
        pdf::TableRow names;
        for (const char* column : kSnpColumns)
          names.cells.push_back({pdf::text(column, sized(10, true))});
        names.fill = kit_::kHeaderFill;
        parts.push_back(pdf::table(snpColumns(), {std::move(names)}, snpTableStyle()));
      }
      return pdf::column(std::move(parts));
    };
    if (tables) {
      // The table asks for its rows by index while it is drawn. The callback does not read `rows`,
      // yet must capture it: `members` holds bare pointers into that vector, and this share keeps
      // them valid after build has returned.
      run.body.push_back(pdf::table(
          snpColumns(), members.size(),
          [members, rows](std::size_t index) { return snpRow(*members[index], index); },
          snpTableStyle()));
    } else {
      // A card moves whole to the next page; the engine cuts one taller than a page.
      for (std::size_t i = 0; i < members.size(); ++i)
        run.body.push_back(
            pdf::wholeWhenItFits(pdf::padded({0, 0, 0, 8}, pinnacorCard(*members[i], i))));
    }
    return run;
  }

  static pdf::TableRow snpRow(const Json& row, std::size_t index) {
    pdf::TableRow line;
    // The index counts within the category, so the first row of a category is white, the second
    // shaded, and so on.
    line.fill = index % 2 == 0 ? Color::white() : kit_::kSurface;
    for (const char* column : kSnpColumns) {
      const std::string value = fieldText(row, column);
      // Compared as a string view, since comparing the two pointers would test addresses and not
      // the text.
      if (std::string_view(column) == "Alleles") {
        line.cells.push_back(alleleCell(value, fieldText(row, "ref_37")));
        continue;
      }
      line.cells.push_back({pdf::text(snp_pdf::sanitizeForPdf(value), kit_::body())});
    }
    return line;
  }

  // Draws the three kinds of cell: an unread genotype becomes "N/A" on a neutral fill, one that
  // cannot be compared is printed as it came, and a called one is drawn as two alleles with a bar
  // between them.
  static pdf::TableCell alleleCell(const std::string& value, const std::string& reference) {
    const auto cell = snp_pdf::alleleCellOf(value, reference);
    switch (cell.kind) {
      case snp_pdf::AlleleCell::Kind::notRead:
        return {pdf::text("N/A", kit_::body()), kNeutralSurface};
      case snp_pdf::AlleleCell::Kind::plain:
        return {pdf::text(snp_pdf::sanitizeForPdf(value), kit_::body())};
      case snp_pdf::AlleleCell::Kind::called:
        break;
    }
    // Captures `cell` by reference, which is fine because the lambda is used only within this
    // function. An allele equal to the reference stays bare text and a differing one gets a red
    // frame.
    auto allele = [&](std::size_t i) -> BlockPtr {
      BlockPtr letters = pdf::text(cell.alleles[i], sized(11));
      if (!cell.differs[i])
        return letters;
      pdf::BoxStyle frame;
      frame.padding = pdf::Edges::symmetric(4, 2);
      frame.borders = pdf::Borders::all(1, kDanger);
      frame.radius = 3;
      frame.shrink = true;
      return pdf::box(frame, letters);
    };
    auto line = pdf::row(
        {pdf::fixed(allele(0)), pdf::fixed(pdf::padded({2, 0, 2, 0}, pdf::text("|", sized(11)))),
         pdf::fixed(allele(1))},
        0, pdf::MainAlign::start, pdf::CrossAlign::center);
    // Indexed by the number of alleles that differ, which is 0, 1 or 2 for a called cell. Alleles
    // A and G against reference A give a frame around G and fills[1], the yellow one.
    const Color fills[] = {lighten(kSuccess, 0.5), lighten(kWarning, 0.3), lighten(kDanger, 0.5)};
    return {line, fills[cell.variantCount]};
  }

  // One titled block of a card. The rule below it divides it from the section that follows, and
  // callers leave out sections whose text is empty.
  static BlockPtr cardSection(const std::string& title, const std::string& text, Color fill) {
    auto body = std::make_shared<pdf::TextBlock>(std::vector<pdf::Span>{{text, sized(9)}});
    body->continues();
    return filled(fill, pdf::Edges::all(8),
                  pdf::column({pdf::text(title, sized(9, true)), pdf::vspace(4), body}), true);
  }

  // Builds a card from top to bottom: a band with category, gene and rsid, then the alleles, then
  // the explanations that have text.
  static BlockPtr pinnacorCard(const Json& row, std::size_t index) {
    auto card = [&](const char* key) { return snp_pdf::sanitizeCardText(fieldText(row, key)); };
    const std::string category =
        row.contains("Category") ? card("Category") : std::string("Pinnacor Gene");
    // These two stay as they came, because they are split into alleles for the colour and the
    // explanation. Sanitising is for the text that gets printed.
    const std::string genotype = fieldText(row, "ALLELES");
    const std::string beneficial = fieldText(row, "Allele");
    const std::string zygosity = snp_pdf::sanitizeCardText(
        snp_pdf::zygosityExplanation(fieldText(row, "Homozygous Effect"),
                                     fieldText(row, "Heterozygous Effect"), genotype, beneficial));

    Blocks parts;
    parts.push_back(filled(kAccentSurface, pdf::Edges::all(8),
                           pdf::row({pdf::flex(pdf::text(category, sized(9, true))),
                                     pdf::flex(pdf::text(card("Gene"), sized(10, true))),
                                     pdf::flex(pdf::text(card("rsid"), sized(9)))}),
                           true));
    if (const std::string function = card("Gene Function"); !function.empty())
      parts.push_back(cardSection("Gene Function", function, kNeutralSurface));
    auto labelled = [](const char* label, const std::string& value) {
      return pdf::flex(pdf::column({pdf::text(label, sized(8, true)), pdf::text(value, sized(9))}));
    };
    // This band is drawn even when its values are empty, unlike the sections around it. Its fill
    // follows the number of beneficial copies, as in the summary table.
    parts.push_back(filled(
        zygosityColor(genotype, beneficial), pdf::Edges::all(8),
        pdf::row({labelled("Mutation", card("Mutation")), labelled("Ref Allele", card("Allele")),
                  labelled("Your Allele", card("ALLELES"))}),
        true));
    // The zygosity text is empty when the genotype cannot be counted, so that section then drops
    // out along with the other empty ones.
    const std::pair<const char*, std::string> sections[] = {
        {"Ability Explanation", card("Ability Explanation")},
        {"Zygosity Explanation", zygosity},
        {"Biochemical Consequence", card("Biochemical Consequence")}};
    for (const auto& [title, text] : sections)
      if (!text.empty())
        parts.push_back(cardSection(title, text, Color::white()));
    if (const std::string supplements = card("Supplements"); !supplements.empty())
      parts.push_back(cardSection("Supplements", supplements, kSuccessSurface));
    if (const std::string weaknesses = card("Weakness Considerations"); !weaknesses.empty())
      parts.push_back(cardSection("Weaknesses", weaknesses, kWarningSurface));
    // This closes the card and so has no rule below; the card's outline is the line under it.
    if (const std::string prevalence = card("Worldwide Prevalence"); !prevalence.empty())
      parts.push_back(
          filled(kNeutralSurface, pdf::Edges::all(8),
                 pdf::richText({{"Prevalence: ", sized(9, true)}, {prevalence, sized(9)}})));

    pdf::BoxStyle outline;
    // Cards alternate like the table rows, with the first of a category white and the second
    // shaded.
    outline.background = index % 2 == 1 ? kit_::kSurface : Color::white();
    outline.borders = pdf::Borders::all(1, kit_::kBorder);
    outline.radius = 6;
    return pdf::box(outline, pdf::column(std::move(parts)));
  }

  // The member shares its name with the namespace alias. Before "::" the language looks up only
  // namespaces, types and templates, so `kit_::h2()` means the namespace and `kit_.fonts` the
  // member.
  TraitPdfKit kit_;
  std::string custID_;
  SnpPanel panel_;
  // A reference to the static texts of the panel, so it stays valid however long the builder
  // lives.
  const PanelTexts& texts_;
  std::string date_;
  std::optional<std::string> nickname_;
};

}  // namespace

// The builder is local and ends here, while the returned document still has to draw its pages. New
// callbacks in the runs must therefore not capture the builder or references to its members.
std::unique_ptr<pdf::Document> snpReportDocument(const TraitPdfKit& kit, const std::string& custID,
                                                 const std::optional<std::string>& nickname,
                                                 std::chrono::system_clock::time_point generatedAt,
                                                 const std::string& panelKey,
                                                 std::vector<Json> rows) {
  SnpReportBuilder builder(kit, custID, nickname, generatedAt, snp_pdf::panelOf(panelKey));
  return builder.build(std::move(rows));
}

std::string buildSnpReportPdf(const TraitPdfKit& kit, const std::string& custID,
                              const std::optional<std::string>& nickname,
                              std::chrono::system_clock::time_point generatedAt,
                              const std::string& panelKey, std::vector<Json> rows) {
  // The document lives until the end of this expression, and with it the shared rows that its
  // tables read while savePdf draws them.
  return snpReportDocument(kit, custID, nickname, generatedAt, panelKey, std::move(rows))
      ->savePdf();
}

// The parameters are taken by value, so they live in the coroutine's own frame and the caller's
// arguments may go away before it runs. There is no waiting inside: once started, it builds the
// whole PDF in one go on the thread that resumed it.
async::Task<std::string> generateSnpReportPdf(TraitPdfKit kit, std::string custID,
                                              std::optional<std::string> nickname,
                                              std::chrono::system_clock::time_point generatedAt,
                                              std::string panelKey, std::vector<Json> rows) {
  co_return buildSnpReportPdf(kit, custID, nickname, generatedAt, panelKey, std::move(rows));
}

}  // namespace ov
