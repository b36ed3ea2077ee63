/*
 * Lays out the two critical genetics PDFs, one for whole-genome data and one for the basic report.
 * A panel function starts from panelPdfOf, adds blocks to panel.body in print order and finishes
 * with ending. The build functions hand that panel to buildPanelPdf for the file's bytes, and the
 * builder functions wrap them as callbacks that keep a context. Statuses, counts and most
 * sentences come from the critical helpers, while the code here picks layout, colour and which
 * optional parts appear. No mutable state is shared between calls.
 */
#include "app/legacy_reports/pdf/critical_report_pdf.h"

#include <algorithm>

#include "app/legacy_reports/panels/critical_logic.h"
#include "app/legacy_reports/panels/critical_texts.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/pdf/c1_clean.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/text/trim.h"

namespace ov {

using namespace report_pdf;
using namespace critical;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;

namespace {

constexpr const char* kWgsTitle = "WGS Critical Genetics Report";
constexpr const char* kBasicTitle = "Critical Genetics Basic Report";
constexpr const char* kClosing =
    "This report checks known locations only. A family history of any of these conditions "
    "matters more than this report: tell your doctor about it. For scientific and educational "
    "information only. It does not diagnose, treat or prevent any condition. Talk to your doctor "
    "before starting, stopping or changing any treatment.";

Color colorOf(const StatusSpec& spec) {
  return Color::hex(spec.color);
}

// Tags, rules and pips print the light grey of "not read" in this darker grey.
constexpr Color kInkGrey = Color::hex(0x607D8B);

// Swaps only an exact match with report_colors::grey, so every other status keeps its own colour.
// Bars and squares call colorOf directly and keep the light grey.
Color inkOf(const StatusSpec& spec) {
  return spec.color == report_colors::grey ? kInkGrey : colorOf(spec);
}

// Segments are carried over one to one and in order, a count of zero included. The bar and its
// legend are both drawn from one such result, so their labels, colours and order agree.
std::vector<KitSeg> kitSegments(const std::vector<BarSegment>& segments) {
  std::vector<KitSeg> out;
  for (const auto& s : segments)
    out.push_back({s.spec.label, colorOf(s.spec), s.count});
  return out;
}

// An empty optional is passed on as empty and not as 0, which keeps "copies unknown" apart from
// "no copies". The count is the number of pips to draw: callers give 1 for a hemizygous row and 2
// otherwise.
BlockPtr pips(const std::optional<int>& copies, int count, Color color) {
  return kitPips(copies ? std::optional<std::int64_t>(*copies) : std::nullopt, color, 7, 0.8,
                 count);
}

// The indent is the left margin. Its default of 11 equals the indent of the cards in basicSnp, so
// a warning above them lines up with their text; inside the summary card wgsSummary passes 0.
BlockPtr callout(const std::string& text, Color color, double indent = 11) {
  pdf::BoxStyle box;
  box.background = kitShade(color, 0.1);
  box.borders = pdf::Borders::all(0.6, color);
  box.radius = 4;
  box.padding = pdf::Edges::all(7);
  box.margin = {indent, 0, 0, 6};
  return pdf::box(box, kitReportText(text, kBody));
}

// Each pair becomes a text block of its own that carries its address, so the wrap can break a line
// between two links and each stays clickable separately. Callers leave the row out when they have
// no items.
BlockPtr links(const std::vector<std::pair<std::string, std::string>>& items) {
  pdf::TextStyle link = style(8.5, kTeal);
  link.underline = true;
  Blocks labels;
  for (const auto& [label, url] : items)
    labels.push_back(pdf::richText({{label, link, url}}));
  return pdf::wrap(std::move(labels), 8, 2);
}

// The margins belong to the marker: 2 on top lowers it towards the middle of the text line and 6
// on the right is the gap to the label, so callers add no spacer.
BlockPtr square(Color color) {
  pdf::BoxStyle box;
  box.width = 7;
  box.height = 7;
  box.background = color;
  box.margin = {0, 2, 6, 0};
  return pdf::box(box);
}

// Must be called last on a panel, since it appends to whatever the body holds. The reference
// blocks are dropped when the report has none, but the closing text is printed in both cases.
void ending(PanelPdf& panel, const LegacyReport& report) {
  if (!report.references().empty()) {
    for (auto& block : kitReferences(report.references()))
      panel.body.push_back(std::move(block));
  }
  panel.body.push_back(pdf::vspace(14));
  panel.body.push_back(pdf::text(kClosing, kSecondary));
}

// The rows are the detected variants, not all locations checked. The checked and unassessed totals
// are read from the report by wgsTotal, so they don't depend on the length of rows.
BlockPtr wgsSummary(const LegacyReport& report, const std::vector<LegacyFinding>& rows,
                    std::size_t conditions) {
  // Counted once and used for both the headline and the warning below, so the two can't disagree.
  const std::int64_t pathogenic = pathogenicRows(rows);
  Blocks parts{pdf::text("CRITICAL GENETICS · WHOLE GENOME", kLabel), pdf::vspace(3),
               pdf::text(wgsHeadline(pathogenic), style(17, kDark, true)), pdf::vspace(4),
               pdf::text(wgsCoverageLine(wgsTotal(report, "locations"),
                                         static_cast<std::int64_t>(conditions),
                                         static_cast<std::int64_t>(rows.size())),
                         kSecondaryLarge)};
  // Without variants there are no shares to draw, so the caption, bar and legend are left out
  // together; the headline, coverage line and footnote still print.
  if (!rows.empty()) {
    const auto segments = kitSegments(clinVarSegments(rows));
    parts.push_back(pdf::vspace(6));
    parts.push_back(pdf::text("Variants found, by ClinVar classification", kSecondary));
    parts.push_back(pdf::vspace(3));
    parts.push_back(kitBar(segments, 10));
    parts.push_back(pdf::vspace(4));
    parts.push_back(kitLegend(segments));
  }
  parts.push_back(pdf::vspace(6));
  if (pathogenic > 0)
    parts.push_back(callout(kConfirmText, kRed, 0));
  parts.push_back(pdf::text(wgsFootnote(wgsTotal(report, "notAssessed")), kSecondary));
  return kitCard(pdf::column(std::move(parts)));
}

// A card for one detected variant. The head holds the condition and the genotype line, and the
// rows below it hold the ClinVar tag, which is there for each variant, followed by whichever
// optional texts and links the finding has.
BlockPtr wgsVariant(const LegacyFinding& row, const CriticalPdfOptions& options) {
  const StatusSpec& spec = clinVarSpec(clinVarClass(row.field("pathogenicity")));
  const Color color = inkOf(spec);
  // The genotype text is the single flexible child and takes the width left over by the gene, the
  // rsID text and the pips, which keep their natural width.
  BlockPtr line = pdf::row(
      {pdf::fixed(kitReportText(row.gene, kBodyBold)), pdf::fixed(pdf::spacer(6, 0)),
       pdf::fixed(kitReportText(wgsRsidText(row), kSecondary)), pdf::fixed(pdf::spacer(6, 0)),
       pdf::fixed(pips(variantCopies(row), isHemizygous(row) ? 1 : 2, color)),
       pdf::fixed(pdf::spacer(6, 0)), pdf::flex(kitReportText(wgsGenotypeLine(row), kBody))},
      0, pdf::MainAlign::start, pdf::CrossAlign::center);
  BlockPtr head = pdf::column(
      {kitReportText(row.field("condition"), style(12, kDark, true)), pdf::vspace(3), line});
  // The tag prints the report's own ClinVar wording, while its colour comes from the class that
  // clinVarClass derived from that wording.
  Blocks rows{
      pdf::row({pdf::fixed(kitTag("ClinVar: " + cleanC1(row.field("pathogenicity")), color))})};
  if (const auto inheritance = inheritanceLine(row))
    rows.push_back(kitReportText(*inheritance, kSecondary));
  if (showsCarrierSentence(row))
    rows.push_back(pdf::text(kCarrierSentence, kBody));
  // Trimmed before the test, so a field of nothing but spaces adds no empty paragraph.
  if (const std::string research(text::trim(row.field("researchText"))); !research.empty())
    rows.push_back(kitReportText(research, kBody));
  std::vector<std::pair<std::string, std::string>> items;
  if (const auto book = geneReviewsAddress(row))
    items.emplace_back("GeneReviews", *book);
  // The address function is optional and unset in default options, so it is tested before being
  // called. Without it the GeneReviews link can still appear, but the PMIDs are not listed.
  if (options.pubmed) {
    for (const auto& pmid : pubmedIds(row))
      items.emplace_back("PMID " + pmid, options.pubmed(pmid));
  }
  if (!items.empty())
    rows.push_back(links(items));
  return kitRailCard(color, std::move(head), std::move(rows));
}

// The square is green when nothing was detected for the condition and amber from the first
// detection on: detected 0 gives green, 1 or more gives amber. The hairline under the box
// separates it from the next row.
BlockPtr wgsConditionRow(const WgsCondition& condition) {
  pdf::BoxStyle rule;
  rule.borders.bottom = {0.5, kHairline};
  rule.padding = {0, 4, 0, 4};
  return pdf::box(
      rule,
      pdf::row(
          {pdf::fixed(square(condition.detected < 1 ? kGreen : kAmber)),
           pdf::flex(pdf::column({kitReportText(condition.condition, kBodyBold), pdf::vspace(1),
                                  kitReportText(wgsConditionLine(condition), kSecondary)}))},
          0, pdf::MainAlign::start, pdf::CrossAlign::start));
}

// Kept in one place because criticalBasicReportPanel prints this heading on two paths, alone when
// there are no conditions and otherwise on top of the first condition.
BlockPtr conditionsTitle() {
  return kitSectionTitle(
      "Conditions", std::string("Each condition with every location checked, what was found and "
                                "how common it is."));
}

// Mixes two units: the rare count is in conditions, the total in findings. With 3 conditions, one
// of them rareVariant, and 40 findings, the headline gets 1 and 40, and the coverage line gets 40,
// the number of distinct genes and 3.
BlockPtr basicSummary(const std::vector<CriticalCondition>& conditions,
                      const std::vector<LegacyFinding>& rows) {
  const auto rare = std::count_if(conditions.begin(), conditions.end(), [](const auto& c) {
    return c.status() == ConditionStatus::rareVariant;
  });
  const auto total = static_cast<std::int64_t>(rows.size());
  const auto segments = kitSegments(snpSegments(rows));
  Blocks parts{pdf::text("CRITICAL GENETICS", kLabel),
               pdf::vspace(3),
               pdf::text(basicHeadline(rare, total), style(17, kDark, true)),
               pdf::vspace(4),
               pdf::text(basicCoverageLine(total, distinctGenes(rows),
                                           static_cast<std::int64_t>(conditions.size())),
                         kSecondaryLarge),
               pdf::vspace(6),
               kitBar(segments, 10),
               pdf::vspace(4),
               kitLegend(segments),
               pdf::vspace(6),
               pdf::text(kBasicFootnote, kSecondary),
               pdf::vspace(6)};
  // A compact index of the conditions, in the order of the detailed sections further down. Square
  // and label come from the same status spec, so the colour is never the only sign of a status.
  for (const auto& condition : conditions) {
    const StatusSpec& spec = conditionStatusSpec(condition.status());
    parts.push_back(pdf::padded(
        {0, 1, 0, 1},
        pdf::row({pdf::fixed(square(colorOf(spec))),
                  pdf::flex(kitReportText(condition.condition(), kBody)),
                  pdf::fixed(pdf::spacer(6, 0)), pdf::fixed(pdf::text(spec.label, kSecondary))},
                 0, pdf::MainAlign::start, pdf::CrossAlign::center)));
  }
  return kitCard(pdf::column(std::move(parts)));
}

// Builds the head that basicSnp gives to its card. The genotype line is always present; phenotype
// and frequency are added only when the finding has them.
BlockPtr basicSnpHead(const LegacyFinding& row) {
  const StatusSpec& spec = snpStatusSpec(snpStatus(row));
  const Color color = inkOf(spec);
  // The flexible spacer takes up the free width, which pushes the status tag to the right edge
  // whatever the length of gene and rsID.
  BlockPtr line = pdf::row(
      {pdf::fixed(kitReportText(std::string(text::trim(row.gene)), kBodyBold)),
       pdf::fixed(pdf::spacer(6, 0)), pdf::fixed(kitReportText(findingRsidText(row), kSecondary)),
       pdf::fixed(pdf::spacer(6, 0)),
       pdf::fixed(pips(variantCopies(row), isHemizygous(row) ? 1 : 2, color)),
       pdf::flex(pdf::spacer(6, 0)), pdf::fixed(kitTag(spec.label, color))},
      0, pdf::MainAlign::start, pdf::CrossAlign::center);
  Blocks head{line};
  if (const std::string phenotype(text::trim(row.field("phenotype"))); !phenotype.empty())
    head.push_back(kitReportText(phenotype, kSmallPrint));
  head.push_back(pdf::vspace(2));
  head.push_back(kitReportText(basicGenotypeLine(row), kBody));
  if (const auto frequency = frequencyLine(row))
    head.push_back(pdf::text(*frequency, kSecondary));
  return pdf::column(std::move(head));
}

// Returns a run of blocks, not one box, and the caller must append them all in order. The lead is
// content to print above the card and is null for every finding but the first of a condition.
Blocks basicSnp(const LegacyFinding& row, BlockPtr lead) {
  const Color color = inkOf(snpStatusSpec(snpStatus(row)));
  // Stays empty when the commentary is blank; the card is then made of its head and, if there are
  // sources, the tail.
  std::vector<KitText> texts;
  if (const std::string commentary(text::trim(row.field("commentary"))); !commentary.empty()) {
    pdf::TextStyle small = style(7.8, kDark);
    small.lineSpacing = 0.6;
    texts.push_back({cleanC1(commentary), small});
  }
  FlowCardOptions options;
  options.lead = std::move(lead);
  options.indent = 11;
  options.railWidth = 2;
  const auto sources = sourceAddresses(row);
  if (!sources.empty()) {
    std::vector<std::pair<std::string, std::string>> items;
    // Sources have no titles here, so they are numbered from one: index 0 is printed as "Source
    // 1".
    for (std::size_t i = 0; i < sources.size(); ++i)
      items.emplace_back("Source " + std::to_string(i + 1), sources[i]);
    options.tail = links(items);
  }
  return kitFlowCard(texts, basicSnpHead(row), color, std::move(options));
}

// Collects the optional section title, the condition's heading and its warnings into one block.
// That block is handed to the first finding's card as its lead instead of going into the body by
// itself, which ties the heading to the start of the findings.
void basicCondition(Blocks& body, const CriticalCondition& condition, BlockPtr title) {
  const StatusSpec& spec = conditionStatusSpec(condition.status());
  Blocks lead;
  if (title)
    lead.push_back(std::move(title));
  pdf::BoxStyle rule;
  rule.borders.left = {3, colorOf(spec)};
  rule.padding = {8, 0, 0, 0};
  rule.margin = {0, 4, 0, 6};
  lead.push_back(pdf::box(
      rule,
      pdf::column({kitReportText(condition.condition(), style(13, kDark, true)), pdf::vspace(2),
                   kitReportText(conditionReadLine(condition), kSecondary), pdf::vspace(3),
                   pdf::row({pdf::fixed(kitTag(spec.label, inkOf(spec)))})})));
  // Both warnings are independent, so a condition can show the red one, the amber one, both or
  // neither. They come after the heading and before the first finding.
  if (condition.status() == ConditionStatus::rareVariant)
    lead.push_back(callout(kConfirmText, kRed));
  if (const auto reading = conditionHfeReading(condition))
    lead.push_back(callout(*reading, kAmber));
  BlockPtr block = pdf::column(std::move(lead));
  const auto& rows = condition.rows();
  // With no findings there is no card to carry the heading block, so it is added directly; without
  // this branch the condition, and a title passed with it, would be missing from the page.
  if (rows.empty()) {
    body.push_back(std::move(block));
    return;
  }
  // Only index 0 receives the block. Passing it to later findings too would repeat the heading and
  // warnings above each card.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (auto& part : basicSnp(rows[i], i == 0 ? block : nullptr))
      body.push_back(std::move(part));
  }
}

}  // namespace

// Both section headings are printed even when their lists are empty, with a line of text in place
// of the entries, so a reader can tell "nothing found" from a section left out.
PanelPdf criticalWgsReportPanel(const LegacyReport& report, const CriticalPdfOptions& options) {
  PanelPdf panel = panelPdfOf(report, kWgsTitle, options.printedAt);
  Blocks& body = panel.body;
  // The summary counts and the variant cards use this same vector, so the numbers at the top match
  // the cards below, and the cards follow the order set by byClinVarClass.
  const auto rows = byClinVarClass(wgsDetected(report));
  const auto conditions = wgsConditionsOf(report);
  body.push_back(wgsSummary(report, rows, conditions.size()));
  body.push_back(kitSectionTitle(
      "Variants found",
      std::string("Each variant found at a known disease location, with its ClinVar class.")));
  if (rows.empty())
    body.push_back(pdf::text("None.", kSecondaryLarge));
  for (const auto& row : rows)
    body.push_back(wgsVariant(row, options));
  body.push_back(kitSectionTitle(
      "All conditions checked",
      std::string("Every condition on the list, with what was checked and found.")));
  if (conditions.empty())
    body.push_back(pdf::text("No condition summary in this report.", kSecondaryLarge));
  for (const auto& condition : conditions)
    body.push_back(wgsConditionRow(condition));
  ending(panel, report);
  return panel;
}

// Shows every condition, not only those with a variant, and leaves the printing of the findings to
// basicCondition.
PanelPdf criticalBasicReportPanel(const LegacyReport& report, const CriticalPdfOptions& options) {
  PanelPdf panel = panelPdfOf(report, kBasicTitle, options.printedAt);
  Blocks& body = panel.body;
  const auto conditions = conditionsOf(report);
  // A copy of all findings for the summary's totals; the sections below take their rows from the
  // conditions instead.
  const std::vector<LegacyFinding> rows(report.allFindings().begin(), report.allFindings().end());
  body.push_back(basicSummary(conditions, rows));
  // The section title normally travels with the first condition. When there is none it has to be
  // added here, followed by the line that explains the empty section.
  if (conditions.empty()) {
    body.push_back(conditionsTitle());
    body.push_back(pdf::text("No locations were checked in this report.", kSecondaryLarge));
  }
  for (std::size_t i = 0; i < conditions.size(); ++i)
    basicCondition(body, conditions[i], i == 0 ? conditionsTitle() : nullptr);
  ending(panel, report);
  return panel;
}

// Not a coroutine itself: the panel is laid out during the call, and only buildPanelPdf's work is
// in the returned task. An exception from the layout therefore leaves this call directly and
// doesn't wait for the task to be awaited.
async::Task<std::string> buildCriticalWgsReportPdf(LegacyReport report, pdf::PageFormat format,
                                                   ReportPdfContext context,
                                                   CriticalPdfOptions options) {
  return buildPanelPdf(criticalWgsReportPanel(report, options), format, std::move(context));
}

// Lays out the panel during the call, just as the whole-genome variant does.
async::Task<std::string> buildCriticalBasicReportPdf(LegacyReport report, pdf::PageFormat format,
                                                     ReportPdfContext context,
                                                     CriticalPdfOptions options) {
  return buildPanelPdf(criticalBasicReportPanel(report, options), format, std::move(context));
}

// The returned callback owns its context and address function and can be called repeatedly, so
// each call copies them; moving them out would leave nothing for the next PDF. No printed date is
// set, which means the current time.
ReportPdfBuilder criticalWgsReportPdfBuilder(ReportPdfContext context, PubmedAddress pubmed) {
  return [context = std::move(context), pubmed = std::move(pubmed)](LegacyReport report,
                                                                    pdf::PageFormat format) {
    return buildCriticalWgsReportPdf(std::move(report), format, context, {.pubmed = pubmed});
  };
}

// Passes no options, so the date is the current time and no PubMed address function is set; the
// basic layout doesn't use one.
ReportPdfBuilder criticalBasicReportPdfBuilder(ReportPdfContext context) {
  return [context = std::move(context)](LegacyReport report, pdf::PageFormat format) {
    return buildCriticalBasicReportPdf(std::move(report), format, context);
  };
}

// The prefix is what tells this file from the basic report of the same person; reportPdfFileName
// makes the rest.
std::string criticalWgsPdfFileName(const LegacyReport& report,
                                   std::optional<Clock::time_point> now) {
  return reportPdfFileName("Critical_WGS", report, now);
}

std::string criticalBasicPdfFileName(const LegacyReport& report,
                                     std::optional<Clock::time_point> now) {
  return reportPdfFileName("Critical_Basic", report, now);
}

}  // namespace ov
