/*
 * Composes the celiac panel as a list of PDF blocks. celiacReportPanel first derives the group
 * call, the comparison groups, the HLA markers and the other gene rows from the report, then
 * appends the sections that show them, ending with the references and a note. The group call
 * drives the top card and also marks the reader's own row in the chart. Marker and gene rows share
 * one ruled layout. The study citations come from the options, not from the report.
 */
#include "app/legacy_reports/pdf/celiac_report_pdf.h"

#include "app/legacy_reports/panels/celiac_logic.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/text_block.h"

namespace ov {

using namespace report_pdf;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;

namespace {

constexpr const char* kTitle = "Celiac Panel";
constexpr Color kGreyBlue = Color::hex(0x90A4AE);
const pdf::TextStyle kBody95 = style(9.5, kDark);

// Each line of a section is a separate row, so only equal fixed widths make their parts line up as
// columns.
BlockPtr inColumn(double width, BlockPtr block) {
  pdf::BoxStyle column;
  column.width = width;
  return pdf::box(column, std::move(block));
}

struct HeroLook {
  const char* tag;
  Color color;
};

// The switch has no default. A standing added later would get an empty grey tag here and an empty
// text from heading() until both have a case for it.
HeroLook heroLook(CeliacStanding standing) {
  switch (standing) {
    case CeliacStanding::undetermined:
      return {"Not determined", kGreyBlue};
    case CeliacStanding::negative:
      return {"Very unlikely", kGreen};
    case CeliacStanding::higherRisk:
      return {"Higher genetic risk", kRed};
    case CeliacStanding::someRisk:
      return {"Some genetic risk", kAmber};
  }
  return {"", kGrey};
}

const char* heading(CeliacStanding standing) {
  switch (standing) {
    case CeliacStanding::undetermined:
      return "Your group couldn't be set";
    case CeliacStanding::negative:
      return "Celiac is very unlikely for you";
    case CeliacStanding::higherRisk:
      return "You carry a higher-risk gene combination";
    case CeliacStanding::someRisk:
      return "You carry a celiac risk gene type";
  }
  return "";
}

// The standing is taken from the call once and picks the tag, its colour and the heading, so the
// three cannot disagree.
BlockPtr hero(const GroupCall& call, const CeliacCitations& citations) {
  const CeliacStanding standing = celiacStanding(call);
  const HeroLook look = heroLook(standing);
  Blocks lines{pdf::text("YOUR HLA-DQ GROUP", kLabel), pdf::vspace(3),
               kitReportText(call.group ? call.group->group : "Not determined from your data",
                             style(17, kDark, true)),
               pdf::vspace(5),
               pdf::row({pdf::fixed(kitTag(look.tag, look.color, true)),
                         pdf::flex(pdf::text(heading(standing), kBodyBold))},
                        6, pdf::MainAlign::start, pdf::CrossAlign::center)};
  if (const std::string explanation = celiacExplanation(call); !explanation.empty()) {
    lines.push_back(pdf::vspace(5));
    lines.push_back(pdf::text(explanation, kBody95));
  }
  // Without a group there is nothing to compare with a study, so the study sentence, its source,
  // the box and the note are all left out.
  if (call.group) {
    lines.push_back(pdf::vspace(5));
    lines.push_back(pdf::text(celiacStudySentence(*call.group), kBody95));
    lines.push_back(pdf::vspace(2));
    lines.push_back(pdf::text("Study: " + citations.groupStudyUrl, kSmallPrint));
    // The box takes precedence: when the group differs and the call also has a note, the note is
    // not printed.
    if (call.differsFromOriginal()) {
      pdf::BoxStyle box;
      box.background = kPanel;
      box.borders = pdf::Borders::all(0.6, kHairline);
      box.radius = 4;
      box.padding = pdf::Edges::all(7);
      box.margin.top = 6;
      lines.push_back(pdf::box(box, kitReportText(legacyGroupText(call), kBody)));
    } else if (call.note) {
      lines.push_back(pdf::vspace(5));
      lines.push_back(pdf::text(*call.note, kSecondary));
    }
  }
  return kitCard(pdf::column(std::move(lines)));
}

// Draws one bar as two flex parts whose weights add up to 1000. A fill of 250 gives weights 250
// and 750, so a quarter of the track is coloured whatever its width on the page.
BlockPtr chartTrack(const CeliacGroup& group, double scale, bool yours) {
  pdf::BoxStyle track;
  track.background = kHairline;
  track.height = 10;
  // An unset fill leaves the bare track.
  const auto thousandths = antibodyFillThousandths(group.antibodyPct, scale);
  if (!thousandths)
    return pdf::box(track);
  pdf::BoxStyle filled;
  filled.background = yours ? kTeal : kGreyBlue;
  filled.height = 10;
  std::vector<pdf::FlexChild> parts{pdf::flex(pdf::box(filled), *thousandths)};
  // At 1000 the fill takes the whole row, and an empty part of weight 0 is not added.
  if (*thousandths < 1000)
    parts.push_back(pdf::flex(pdf::box(track), 1000 - *thousandths));
  return pdf::box(track, pdf::row(std::move(parts)));
}

BlockPtr chart(const std::vector<CeliacGroup>& groups, const GroupCall& call) {
  // One scale for all groups, so the bar lengths can be compared with each other.
  const double scale = antibodyScale(groups);
  Blocks lines;
  for (const CeliacGroup& group : groups) {
    // Matched by group name. When the group was not determined, no row is marked; otherwise the
    // match gets "(you)", bold text and a teal bar.
    const bool yours = call.group && call.group->group == group.group;
    const pdf::TextStyle nameStyle = kBody.withBold(yours);
    lines.push_back(pdf::row(
        {pdf::fixed(inColumn(170, kitReportText(group.group + (yours ? " (you)" : ""), nameStyle))),
         pdf::flex(chartTrack(group, scale, yours)), pdf::fixed(pdf::spacer(6, 0)),
         pdf::fixed(inColumn(105, pdf::text(groupFigures(group), nameStyle)))},
        0, pdf::MainAlign::start, pdf::CrossAlign::center));
    lines.push_back(pdf::vspace(5));
  }
  return kitCard(pdf::column(std::move(lines)));
}

// Copies as two circles, or two grey circles and " ?" when unknown.
BlockPtr pips(std::optional<std::int64_t> copies, Color color) {
  // The question mark is added beside the dots only for an unset count. A known 0 is returned
  // without it.
  BlockPtr dots = kitPips(copies, color, 8, 0.8);
  if (copies)
    return dots;
  return pdf::row({pdf::fixed(dots), pdf::fixed(pdf::text(" ?", kSmallPrint))}, 0,
                  pdf::MainAlign::start, pdf::CrossAlign::center);
}

BlockPtr typesCard(const LegacyReport& report) {
  Blocks lines;
  // The count is a plain number here, so these pips never show the question mark.
  for (const auto& [type, copies] : typesFound(report)) {
    // DQ7 and DQ4 are drawn in grey and the other types found in red.
    const bool slate = type == DqType::dq7 || type == DqType::dq4;
    lines.push_back(
        pdf::row({pdf::fixed(inColumn(48, pdf::text(dqLabel(type), kBodyBold))),
                  pdf::fixed(pips(copies, slate ? kGrey : kRed)), pdf::fixed(pdf::spacer(6, 0)),
                  pdf::fixed(inColumn(40, pdf::text(std::to_string(copies) + " of 2", kSecondary))),
                  pdf::flex(pdf::text(dqExplanation(type), kBody))},
                 0, pdf::MainAlign::start, pdf::CrossAlign::center));
    lines.push_back(pdf::vspace(5));
  }
  return kitCard(pdf::column(std::move(lines)));
}

BlockPtr ruled(BlockPtr line) {
  pdf::BoxStyle rule;
  rule.borders.bottom = {0.5, kHairline};
  rule.padding = {0, 4, 0, 4};
  return pdf::box(rule, std::move(line));
}

// One tag SNP: its id, the haplotype, the copies read from the zygosity, and the genotype. An
// imputed row with tag allele T ends in "· tag allele T · imputed".
BlockPtr markerRow(const LegacyFinding& row) {
  std::string haplotype = row.field("haplotype");
  // The haplotype stored in the row wins. Only when it is blank is a label derived from the row's
  // tag type, and the column stays empty if that gives none either.
  if (haplotype.empty()) {
    if (const auto type = tagTypeOf(row))
      haplotype = dqLabel(*type);
  }
  const std::string allele = row.field("positiveAllele");
  return ruled(
      pdf::row({pdf::fixed(inColumn(70, kitReportText(row.displayRsid(), kBodyBold))),
                pdf::fixed(inColumn(90, kitReportText(haplotype, kSecondary))),
                pdf::fixed(pips(diploidCopies(row.zygosity), kGrey)), pdf::fixed(pdf::spacer(6, 0)),
                pdf::flex(kitReportText(celiacGenotypeText(row.genotype) + " · tag allele " +
                                            allele + (row.isImputed() ? " · imputed" : ""),
                                        kBody))},
               0, pdf::MainAlign::start, pdf::CrossAlign::center));
}

// Uses the same widths as markerRow, 70 and 90, so both sections line up. Here the gene leads and
// the id comes second, and the copies come from the row's "riskAlleleCopies" field, not from its
// zygosity.
BlockPtr geneRow(const LegacyFinding& row) {
  return ruled(
      pdf::row({pdf::fixed(inColumn(70, kitReportText(row.gene, kBodyBold))),
                pdf::fixed(inColumn(90, kitReportText(row.displayRsid(), kSecondary))),
                pdf::fixed(pips(wholeNumberField(row, "riskAlleleCopies"), kAmber)),
                pdf::fixed(pdf::spacer(6, 0)),
                pdf::flex(kitReportText(celiacGenotypeText(row.genotype) + geneRowDetail(row) +
                                            (row.isImputed() ? " · imputed" : ""),
                                        kBody))},
               0, pdf::MainAlign::start, pdf::CrossAlign::center));
}

}  // namespace

PanelPdf celiacReportPanel(const LegacyReport& report, const CeliacPdfOptions& options) {
  PanelPdf panel = panelPdfOf(report, kTitle, options.printedAt);
  const CeliacCitations& citations = options.citations;
  // Worked out once and passed to both the top card and the chart, so the group named above is the
  // one marked below.
  const GroupCall call = celiacGroup(report);
  const auto groups = interpretation(report);
  const auto markers = hlaRows(report);
  const auto genes = geneRows(report);

  Blocks& body = panel.body;
  body.push_back(hero(call, citations));
  // The title goes with its chart; neither is shown when the report has no groups to compare.
  if (!groups.empty()) {
    body.push_back(kitSectionTitle(kChartTitle, std::string(kChartSubtitle)));
    body.push_back(chart(groups, call));
  }
  body.push_back(kitSectionTitle(kTypesTitle, std::string(kTypesSubtitle)));
  body.push_back(typesCard(report));
  body.push_back(kitSectionTitle(
      "HLA markers (" + std::to_string(markers.size()) + ")",
      "The tag SNPs used to detect each HLA-DQ type (" + citations.tagStudyCitation + ")."));
  // The marker section stays even when empty: its title then says "(0)" and this sentence follows.
  // The other genes, further down, lose their title as well when there are none.
  if (markers.empty())
    body.push_back(pdf::text("No HLA markers in this report.", kSecondaryLarge));
  for (const auto& row : markers)
    body.push_back(markerRow(row));
  // Printed with or without markers, because the section title cites the same tag study.
  body.push_back(
      pdf::padded({0, 4, 0, 0}, pdf::text("Tag SNPs: " + citations.tagStudyUrl, kSmallPrint)));
  if (!genes.empty()) {
    body.push_back(
        kitSectionTitle("Other genes with small effects (" + std::to_string(genes.size()) + ")",
                        std::string(kOtherGenesSubtitle)));
    for (const auto& row : genes)
      body.push_back(geneRow(row));
  }
  // The title and entries come from kitReferences, so nothing is added for a report without
  // references.
  if (!report.references().empty()) {
    for (auto& block : kitReferences(report.references()))
      body.push_back(std::move(block));
  }
  body.push_back(pdf::vspace(14));
  body.push_back(pdf::text(std::string(kGenesOnlyNote) +
                               " For scientific and educational information only; it does not "
                               "diagnose, treat or prevent any condition.",
                           kSecondary));
  return panel;
}

async::Task<std::string> buildCeliacReportPdf(LegacyReport report, pdf::PageFormat format,
                                              ReportPdfContext context, CeliacPdfOptions options) {
  return buildPanelPdf(celiacReportPanel(report, options), format, std::move(context));
}

ReportPdfBuilder celiacReportPdfBuilder(ReportPdfContext context, CeliacCitations citations) {
  return [context = std::move(context), citations = std::move(citations)](LegacyReport report,
                                                                          pdf::PageFormat format) {
    // Context and citations are copied for each call, which leaves the builder usable again. Only
    // the citations are set; the other options keep their defaults.
    return buildCeliacReportPdf(std::move(report), format, context, {.citations = citations});
  };
}

std::string celiacPdfFileName(const LegacyReport& report, std::optional<Clock::time_point> now) {
  return reportPdfFileName("Celiac", report, now);
}

}  // namespace ov
