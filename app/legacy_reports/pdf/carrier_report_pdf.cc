/*
 * Composes the carrier panel as a flat list of PDF blocks. carrierReportPanel takes the panel from
 * panelPdfOf and appends to its body in reading order: the status summary and condition cards, the
 * drug topics, the references and a closing note. The helpers before it keep no state: they return
 * a block or append to the body they are given. Labels and colours come from the StatusSpec of a
 * status, so the summary bar and the cards agree. buildCarrierReportPdf hands the finished panel
 * to buildPanelPdf, and carrierReportPdfBuilder wraps that in a callable holding the context.
 */
#include "app/legacy_reports/pdf/carrier_report_pdf.h"

#include <algorithm>

#include "app/legacy_reports/panels/carrier_logic.h"
#include "app/legacy_reports/panels/carrier_texts.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/pdf/c1_clean.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/table.h"
#include "pdf/text_block.h"

namespace ov {

using namespace report_pdf;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;

namespace {

constexpr const char* kTitle = "Carrier Status & Drug Response";
constexpr Color kChanceBox = Color::hex(0xF5F8F9);

Color colorOf(const StatusSpec& spec) {
  return Color::hex(spec.color);
}

// Shared by the summary and the card of each positive condition, so both give the same advice in
// the same look.
BlockPtr confirmCallout() {
  pdf::BoxStyle box;
  box.background = kAmberTint;
  box.borders = pdf::Borders::all(0.6, kAmber);
  box.radius = 4;
  box.padding = pdf::Edges::all(7);
  box.margin = {0, 4, 0, 4};
  return pdf::box(box, pdf::text(kCarrierConfirmText, kBody));
}

// Used for conditions and drug topics alike. The rsid has a fixed width of 78, so the pips start
// at the same place on each line, and the detail text takes what is left of the row.
BlockPtr variantLine(const LegacyFinding& row) {
  const auto copies = variantCopies(row);
  pdf::BoxStyle rsid;
  rsid.width = 78;
  return pdf::row(
      {pdf::fixed(pdf::box(rsid, kitReportText(row.rsid, kBody))),
       pdf::fixed(
           kitPips(copies ? std::optional<std::int64_t>(*copies) : std::nullopt, kRed, 7, 0.7)),
       pdf::fixed(pdf::spacer(6, 0)), pdf::flex(kitReportText(variantDetail(row), kSecondary))},
      0, pdf::MainAlign::start, pdf::CrossAlign::center);
}

// Tabulates a child's chances, one row for each partner choice. The reader's own copies are the
// same in all rows; only the partner's copies change.
BlockPtr inheritance(const Condition& condition) {
  const int parent = condition.copiesForInheritance();
  const pdf::TextStyle head = style(8.5, kGrey, true);
  const auto cell = [](BlockPtr block) { return pdf::TableCell{std::move(block), std::nullopt}; };
  // The header order is affected, carrier, neither. The cells added in the loop below and the four
  // column widths follow the same order, so a change to one needs the others changed too.
  std::vector<pdf::TableRow> rows{
      {{cell(pdf::text("Your partner is", head)),
        cell(pdf::text("Has the condition", head.withColor(kRed))),
        cell(pdf::text("Carrier, like a parent", head.withColor(kAmber))),
        cell(pdf::text("Neither", head.withColor(kGreen)))}}};
  for (const PartnerChoice& choice : partnerChoices()) {
    const ChildChances chances = childChances(parent, choice.copies);
    rows.push_back({{cell(pdf::text(choice.label, kBody)),
                     cell(pdf::text(chancePercent(chances.affected), kBody)),
                     cell(pdf::text(chancePercent(chances.carrier), kBody)),
                     cell(pdf::text(chancePercent(chances.neither), kBody))}});
  }
  pdf::TableStyle lines;
  lines.lines = pdf::TableLines::hairlines;
  lines.lineWidth = 0.5;
  lines.lineColor = kHairline;
  const auto intrinsic = pdf::TableColumn::intrinsic();
  pdf::BoxStyle box;
  box.background = kChanceBox;
  box.borders = pdf::Borders::all(0.6, kHairline);
  box.radius = 5;
  box.padding = pdf::Edges::all(8);
  box.margin.top = 3;
  return pdf::box(
      box, pdf::column({pdf::text("If you have children", kBodyBold), pdf::vspace(4),
                        pdf::table({pdf::TableColumn::ratio(1), intrinsic, intrinsic, intrinsic},
                                   std::move(rows), lines),
                        pdf::vspace(4), pdf::text(kChancesNote, kSecondary)}));
}

// positive() decides both the confirm callout at the top of the card and the inheritance table at
// its end. The two-variants note depends on the status alone.
BlockPtr conditionCard(const Condition& condition) {
  const StatusSpec& spec = carrierStatusSpec(condition.status());
  const Color color = colorOf(spec);
  BlockPtr head =
      pdf::column({kitReportText(condition.topic(), style(12, kDark, true)), pdf::vspace(2),
                   kitReportText(conditionReadLine(condition), kSecondary), pdf::vspace(3),
                   pdf::row({pdf::fixed(kitTag(spec.label, color))})});
  Blocks rows;
  if (condition.positive())
    rows.push_back(confirmCallout());
  if (condition.status() == CarrierStatus::twoVariants)
    rows.push_back(pdf::text(kTwoVariantsNote, kBody));
  for (const auto& row : condition.rows())
    rows.push_back(variantLine(row));
  if (condition.positive())
    rows.push_back(inheritance(condition));
  return kitRailCard(color, std::move(head), std::move(rows));
}

void carrierBlocks(Blocks& body, const std::vector<Condition>& conditions) {
  std::vector<KitSeg> segments;
  for (const CarrierStatus status : kCarrierStatuses) {
    const StatusSpec& spec = carrierStatusSpec(status);
    // A status that no condition has still gets a segment, with count 0. The bar and the legend
    // are drawn from the same list, so their order and colours match.
    segments.push_back(
        {spec.label, colorOf(spec),
         std::count_if(conditions.begin(), conditions.end(),
                       [status](const Condition& c) { return c.status() == status; })});
  }
  // These point into `conditions`, which the caller passes as a temporary. They are used up before
  // this function returns and must not be kept longer.
  std::vector<const Condition*> tested;
  std::vector<std::string> untested;
  for (const auto& c : conditions) {
    // Untested conditions get no card, only their name in one closing line. The names are cleaned
    // here, before they are joined and handed to pdf::text. Of 5 conditions with 2 untested, 3 get
    // cards and the line says "(2)".
    if (c.status() == CarrierStatus::notTested)
      untested.push_back(cleanC1(c.topic()));
    else
      tested.push_back(&c);
  }
  Blocks summary{pdf::text("CARRIER STATUS", kLabel),
                 pdf::vspace(3),
                 kitReportText(carrierHeadline(conditions), style(17, kDark, true)),
                 pdf::vspace(6),
                 kitBar(segments, 9),
                 pdf::vspace(4),
                 kitLegend(segments)};
  // One positive condition is enough, and the callout appears once here however many there are.
  if (std::any_of(conditions.begin(), conditions.end(),
                  [](const Condition& c) { return c.positive(); })) {
    summary.push_back(pdf::vspace(4));
    summary.push_back(confirmCallout());
  }
  summary.push_back(pdf::vspace(4));
  summary.push_back(pdf::text(kNotDetectedFootnote, kSecondary));
  body.push_back(kitCard(pdf::column(std::move(summary))));
  body.push_back(kitSectionTitle("Conditions", std::string(kConditionsSubtitle)));
  // True when no condition was tested and also when there are no conditions at all. In the first
  // case the line with the untested names still follows.
  if (tested.empty())
    body.push_back(
        pdf::text("Your chip did not test any of the variants in this panel.", kSecondaryLarge));
  for (const Condition* c : tested)
    body.push_back(conditionCard(*c));
  if (!untested.empty())
    body.push_back(pdf::padded(
        {0, 4, 0, 0}, pdf::text("Not tested by your chip (" + std::to_string(untested.size()) +
                                    "): " + joinTexts(untested, ", "),
                                kSecondary)));
}

BlockPtr drugCard(const DrugTopic& topic) {
  const StatusSpec& spec = drugStatusSpec(topic.status());
  Blocks head{kitReportText(topic.topic(), style(12, kDark, true))};
  // The gap is added together with the gene line, so a topic without genes leaves no double space
  // above its tag.
  if (const std::string genes = drugGenesLine(topic); !genes.empty()) {
    head.push_back(pdf::vspace(2));
    head.push_back(kitReportText(genes, kSecondary));
  }
  head.push_back(pdf::vspace(3));
  head.push_back(pdf::row({pdf::fixed(kitTag(spec.label, colorOf(spec)))}));
  Blocks rows;
  for (const auto& row : topic.rows())
    rows.push_back(variantLine(row));
  return kitRailCard(colorOf(spec), pdf::column(std::move(head)), std::move(rows));
}

// A section title and its cards; the title is kept on the page of the first card.
void titled(Blocks& body, BlockPtr title, const std::vector<const DrugTopic*>& topics,
            const std::string& empty = "") {
  body.push_back(std::move(title));
  // The message needs both an empty list and a caller that supplies one. "Other traits" supplies
  // none, as its section is started only when there are traits.
  if (topics.empty() && !empty.empty())
    body.push_back(pdf::text(empty, kSecondaryLarge));
  for (const DrugTopic* topic : topics)
    body.push_back(drugCard(*topic));
}

void drugBlocks(Blocks& body, const std::vector<DrugTopic>& topics, const std::string& siteLabel) {
  std::vector<const DrugTopic*> medicines;
  std::vector<const DrugTopic*> traits;
  // Each topic lands in exactly one of the two lists, and both keep the order of `topics`. As with
  // the conditions, the pointers are good only during this call.
  for (const auto& t : topics)
    (t.otherTrait() ? traits : medicines).push_back(&t);
  body.push_back(kitSectionTitle("Drug response"));
  pdf::BoxStyle panel;
  panel.background = kPanel;
  panel.borders.left = {3, kTeal};
  panel.padding = pdf::Edges::all(8);
  panel.margin.top = 6;
  // The headline is worked out from all topics, not from the `medicines` list split off above.
  body.push_back(kitCard(pdf::column(
      {pdf::text("DRUG RESPONSE", kLabel), pdf::vspace(3),
       pdf::text(drugHeadline(mayDifferMedicines(topics)), style(15, kDark, true)), pdf::vspace(4),
       pdf::text(kDrugAdvice, kBody),
       pdf::box(panel,
                pdf::column({pdf::text(kPgxPanelTitle, kBodyBold), pdf::vspace(2),
                             pdf::text("This report covers a few well-known drug genes. The full "
                                       "pharmacogenomic panel reads star alleles across all major "
                                       "drug genes, with drug-by-drug guidance, and needs "
                                       "whole-genome sequencing. If you have it, open it from your "
                                       "Orvanta account; otherwise see " +
                                           siteLabel + ".",
                                       kBody)}))})));
  titled(body, kitSectionTitle("Medicines"), medicines, "No medicines in this report.");
  if (!traits.empty())
    titled(body, kitSectionTitle("Other traits", std::string(kOtherTraitsSubtitle)), traits);
}

}  // namespace

PanelPdf carrierReportPanel(const LegacyReport& report, const std::string& siteLabel,
                            const CarrierPdfOptions& options) {
  PanelPdf panel = panelPdfOf(report, kTitle, options.printedAt);
  Blocks& body = panel.body;
  carrierBlocks(body, conditionsOf(report));
  drugBlocks(body, drugTopicsOf(report), siteLabel);
  if (!report.references().empty()) {
    for (auto& block : kitReferences(report.references()))
      body.push_back(std::move(block));
  }
  body.push_back(pdf::vspace(14));
  body.push_back(
      pdf::text("For scientific and educational information only. It does not "
                "diagnose, treat or prevent any condition. Talk to your doctor before "
                "starting, stopping or changing any treatment.",
                kSecondary));
  return panel;
}

async::Task<std::string> buildCarrierReportPdf(LegacyReport report, pdf::PageFormat format,
                                               ReportPdfContext context,
                                               CarrierPdfOptions options) {
  // The panel is composed in a statement of its own because it reads siteLabel from the context
  // that the next line moves away. Within a single call the order of the two would be unspecified.
  PanelPdf panel = carrierReportPanel(report, context.siteLabel, options);
  return buildPanelPdf(std::move(panel), format, std::move(context));
}

ReportPdfBuilder carrierReportPdfBuilder(ReportPdfContext context) {
  return [context = std::move(context)](LegacyReport report, pdf::PageFormat format) {
    // The context is copied for each call, so the builder can be used repeatedly. The options stay
    // at their defaults, which makes the printed date the current time.
    return buildCarrierReportPdf(std::move(report), format, context);
  };
}

std::string carrierPdfFileName(const LegacyReport& report, std::optional<Clock::time_point> now) {
  return reportPdfFileName("Carrier", report, now);
}

}  // namespace ov
