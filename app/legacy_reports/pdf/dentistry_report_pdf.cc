/*
 * Lays out the dentistry panel PDF: a summary card for all caries SNPs, then one section per gene
 * group, then references and a footnote. The SNPs are taken from the report once, and both the
 * overall balance and the group balances are computed from them with balanceOf. A balance is drawn
 * as two bars that pull away from a centre line, protective to the left and risk to the right. The
 * finished panel goes to buildPanelPdf, which makes the file's bytes.
 */
#include "app/legacy_reports/pdf/dentistry_report_pdf.h"

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/panels/dentistry_texts.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/panels/web_links.h"
#include "app/legacy_reports/pdf/report_pdf_file_name.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/text_block.h"
#include "platform/text/trim.h"

namespace ov {

using namespace report_pdf;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;

namespace {

constexpr const char* kTitle = "Dentistry Panel";

Color colorOf(const StatusSpec& spec) {
  return Color::hex(spec.color);
}

// Used for the whole report and for single groups alike, so a legend counts just the SNPs it was
// given.
std::vector<KitSeg> segs(const std::vector<CariesSnp>& snps) {
  std::vector<KitSeg> out;
  for (const auto& segment : effectSegments(snps))
    out.push_back({segment.spec.label, colorOf(segment.spec), segment.count});
  return out;
}

// A weight's share of the scale in thousandths.
int share(double weight, double scale) {
  // Whole numbers are needed because the result serves as a flex factor. A weight of 1.5 on a
  // scale of 3 gives 500; the clamp keeps the remainder, 1000 minus this value, from going
  // negative. The scale must be above zero, which tugOfWar ensures.
  return std::clamp(static_cast<int>(std::round(weight / scale * 1000)), 0, 1000);
}

// One side of the balance, split into a coloured bar and a grey track whose flex factors add up to
// 1000. A part with factor 0 is left out, so a full bar has no track and an empty one no bar.
BlockPtr half(int filled, Color color, double height, bool barFirst) {
  pdf::BoxStyle bar;
  bar.background = color;
  bar.height = height;
  pdf::BoxStyle track;
  track.background = Color::hex(kTugTrackColor);
  track.height = height;
  std::vector<pdf::FlexChild> parts;
  if (filled > 0)
    parts.push_back(pdf::flex(pdf::box(bar), filled));
  if (filled < 1000)
    parts.push_back(pdf::flex(pdf::box(track), 1000 - filled));
  // On the left side the order is turned round, so the bar touches the centre line and grows
  // outwards to the left.
  if (!barFirst)
    std::reverse(parts.begin(), parts.end());
  return pdf::row(std::move(parts));
}

BlockPtr tugOfWar(double protective, double risk, double height) {
  // Both sides share the larger weight as their scale, which makes their lengths comparable:
  // protective 2 and risk 3 fill 667 and 1000 thousandths. The floor of 1.0 avoids dividing by
  // zero when both are 0 and keeps small weights small: 0.5 against 0 fills half a side.
  const double scale = std::max({protective, risk, 1.0});
  pdf::BoxStyle divider;
  divider.width = 1.5;
  // With the row centred vertically, the extra 4 lets the divider stand out by 2 above and below
  // the bars.
  divider.height = height + 4;
  divider.background = Color::hex(kTugCentreColor);
  return pdf::row(
      {pdf::flex(half(share(protective, scale), kGreen, height, false)),
       pdf::fixed(pdf::box(divider)), pdf::flex(half(share(risk, scale), kRed, height, true))},
      0, pdf::MainAlign::start, pdf::CrossAlign::center);
}

// The balance must be that of the same SNPs, since headline, verdict and bars come from the
// balance while the segments are counted from the list.
BlockPtr hero(const Balance& balance, const std::vector<CariesSnp>& snps) {
  const StatusSpec& verdict = cariesOverviewSpec(balance);
  const auto segments = segs(snps);
  return kitCard(pdf::column(
      {pdf::text(kCariesOverline, kLabel), pdf::vspace(3),
       pdf::text(cariesHeadline(balance), style(17, kDark, true)), pdf::vspace(5),
       pdf::row({pdf::fixed(kitTag(verdict.label, colorOf(verdict), true))}), pdf::vspace(8),
       pdf::row({pdf::flex(pdf::text("Protective " + formatPull(balance.protective),
                                     style(8.5, kGreen, true))),
                 pdf::flex(pdf::text("Risk " + formatPull(balance.risk), style(8.5, kRed, true),
                                     pdf::TextAlign::right))}),
       pdf::vspace(3), tugOfWar(balance.protective, balance.risk, 12), pdf::vspace(6),
       pdf::text(pullLine(balance), kSecondary), pdf::vspace(6), kitBar(segments, 9),
       pdf::vspace(4), kitLegend(segments)}));
}

BlockPtr bullet(const std::string& text) {
  return pdf::row({pdf::fixed(pdf::text("•  ", kSecondary)), pdf::flex(pdf::text(text, kBody))});
}

BlockPtr takeHome(const GroupInfo& info) {
  Blocks lines;
  // Pairs each heading with a pointer to its list, so no texts are copied. The array order is the
  // print order.
  const std::pair<const char*, const std::vector<std::string>*> blocks[] = {
      {kCariesStudiesHeading, &info.studies},
      {kCariesMeaningHeading, &info.meaning},
      {kCariesDiscussHeading, &info.discuss}};
  for (const auto& [heading, texts] : blocks) {
    // The gap goes before each heading except the first, so the box doesn't start with an empty
    // strip.
    if (!lines.empty())
      lines.push_back(pdf::vspace(5));
    lines.push_back(pdf::text(heading, kBodyBold));
    for (const auto& text : *texts)
      lines.push_back(bullet(text));
  }
  pdf::BoxStyle box;
  box.background = kPanel;
  box.borders = pdf::Borders::all(0.6, kHairline);
  box.radius = 5;
  box.padding = pdf::Edges::all(8);
  box.margin.top = 6;
  return pdf::box(box, pdf::column(std::move(lines)));
}

// Used for SNPs that were read; addGroup only lists the others by name. The effect's colour is
// used for both the label and the left rail.
BlockPtr snpCard(const CariesSnp& snp) {
  const StatusSpec& effect = cariesEffectSpec(snp.effect());
  std::vector<pdf::FlexChild> head{
      pdf::fixed(kitReportText(snp.gene(), style(12, kDeepTeal, true))),
      pdf::fixed(pdf::spacer(8, 0)),
      pdf::flex(kitReportText(
          "Your genotype: " +
              (snp.genotype() == "N/A" ? std::string("not in your data") : snp.genotype()) +
              (snp.hemizygous() ? " (one X chromosome)" : ""),
          kBody))};
  if (snp.imputed())
    head.push_back(pdf::fixed(kitTag("imputed", kMidGrey)));
  head.push_back(pdf::fixed(kitTag(snp.rsid(), kDeepTeal)));
  Blocks lines{pdf::row(std::move(head), 4, pdf::MainAlign::start, pdf::CrossAlign::center),
               pdf::vspace(4), pdf::row({pdf::fixed(kitTag(cariesSnpLabel(snp), colorOf(effect)))}),
               pdf::vspace(4)};
  // One SNP can have several report rows, and a row with neither a highlight nor a definition adds
  // nothing. Links are cut out of the highlight here because they are printed as citations below
  // all the texts.
  for (const auto& row : snp.rows()) {
    const std::string highlight = row.field("publicationHighlight");
    const std::string definition = dentistryDefinition(row);
    if (text::trim(highlight + definition).empty())
      continue;
    lines.push_back(
        kitReportText(std::string(text::trim(textWithoutLinks(highlight))) + definition, kBody));
  }
  for (const auto& address : linksOf(snp.rows()))
    lines.push_back(kitCitation(address));
  pdf::BoxStyle card;
  card.background = kWhite;
  card.borders.top = {0.6, kHairline};
  card.borders.right = {0.6, kHairline};
  card.borders.bottom = {0.6, kHairline};
  card.borders.left = {3, colorOf(effect)};
  card.padding = {10, 8, 10, 8};
  card.margin.bottom = 6;
  // The card is wrapped so that a page break doesn't split it.
  return pdf::keepTogether({pdf::box(card, pdf::column(std::move(lines)))});
}

// Prints nothing for an empty group, not even its heading. That also guarantees at least one SNP
// for the comparison with the unread ones further down.
void addGroup(Blocks& body, CariesGroup group, const std::vector<CariesSnp>& snps) {
  if (snps.empty())
    return;
  const GroupInfo& info = groupInfo(group);
  const Balance balance = balanceOf(snps);
  // Heading, balance, legend and take-home box form one unit that page breaks leave whole. The
  // number in the heading includes SNPs that were not read.
  body.push_back(pdf::keepTogether(
      {pdf::vspace(10),
       pdf::text(info.title + " (" + std::to_string(snps.size()) + ")", style(13, kDark, true)),
       pdf::vspace(2), pdf::text(info.summary, kSecondary), pdf::vspace(5),
       tugOfWar(balance.protective, balance.risk, 7), pdf::vspace(4), kitLegend(segs(snps)),
       takeHome(info), pdf::vspace(6)}));
  // SNPs without a reading are gathered for a single line at the end instead of getting cards. Of
  // 5 SNPs with 2 unread, the heading says 5, 3 cards follow and the last line names the other 2.
  std::vector<std::string> notRead;
  for (const auto& snp : snps) {
    if (snp.effect() == CariesEffect::notRead)
      notRead.push_back(snp.gene() + " " + snp.rsid());
    else
      body.push_back(snpCard(snp));
  }
  // When all are unread no card was printed, so a sentence says so, and the list of names below
  // still follows.
  if (notRead.size() == snps.size())
    body.push_back(pdf::text(kCariesNoneInData, kSecondaryLarge));
  if (!notRead.empty())
    body.push_back(kitReportText("Not in your data: " + joinTexts(notRead, ", "), kSecondary));
}

}  // namespace

PanelPdf dentistryReportPanel(const LegacyReport& report,
                              std::optional<Clock::time_point> printedAt) {
  PanelPdf panel = panelPdfOf(report, kTitle, printedAt);
  const auto snps = snpsOf(report);
  Blocks& body = panel.body;
  body.push_back(hero(balanceOf(snps), snps));
  body.push_back(kitSectionTitle(kCariesAreasTitle, std::string(kCariesAreasSubtitle)));
  if (snps.empty())
    body.push_back(pdf::text("No results in this report.", kSecondaryLarge));
  // Sections follow the order of kCariesGroups, and within each the SNPs keep the order they had
  // in snps. For a report without SNPs every pass ends at once in addGroup, leaving just the line
  // above.
  for (CariesGroup group : kCariesGroups) {
    std::vector<CariesSnp> area;
    for (const auto& snp : snps) {
      if (groupOf(snp.gene()) == group)
        area.push_back(snp);
    }
    addGroup(body, group, area);
  }
  if (!report.references().empty()) {
    for (auto& block : kitReferences(report.references()))
      body.push_back(std::move(block));
  }
  body.push_back(pdf::vspace(14));
  body.push_back(pdf::text(kCariesFootnote, kSecondary));
  return panel;
}

// The panel is laid out during the call, so it has to hold its own content: the report is gone by
// the time the returned task finishes.
async::Task<std::string> buildDentistryReportPdf(LegacyReport report, pdf::PageFormat format,
                                                 ReportPdfContext context,
                                                 std::optional<Clock::time_point> printedAt) {
  return buildPanelPdf(dentistryReportPanel(report, printedAt), format, std::move(context));
}

// The callback keeps its context and copies it for each call, so it can build more than one PDF.
ReportPdfBuilder dentistryReportPdfBuilder(ReportPdfContext context) {
  return [context = std::move(context)](LegacyReport report, pdf::PageFormat format) {
    return buildDentistryReportPdf(std::move(report), format, context);
  };
}

std::string dentistryPdfFileName(const LegacyReport& report, std::optional<Clock::time_point> now) {
  return reportPdfFileName("Dentistry", report, now);
}

}  // namespace ov
