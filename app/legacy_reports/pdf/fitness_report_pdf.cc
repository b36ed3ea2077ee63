/*
 * Lays out a legacy fitness report as PDF blocks, from an overall profile with meters down to one
 * card per readable variant. fitnessReportPanel scores the traits once and hands the same results
 * to the profile, the tendon card and the trait sections, which append to one body in print order.
 * Scores, ranking and most wording come from the shared panel functions, while the code here
 * decides layout, colours and what to leave out. Report texts pass through clean before printing,
 * and painters copy their data because they run when the page is drawn.
 */
#include "app/legacy_reports/pdf/fitness_report_pdf.h"

#include <algorithm>

#include "app/legacy_reports/panels/fitness_texts.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/panels/web_links.h"
#include "app/legacy_reports/pdf/c1_clean.h"
#include "app/legacy_reports/pdf/report_pdf_file_name.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "pdf/box.h"
#include "pdf/drawing.h"
#include "pdf/flex.h"
#include "pdf/path.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/text/trim.h"

namespace ov {

using namespace report_pdf;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;

namespace {

constexpr const char* kTitle = "Fitness Panel";
// Describes the colours that meterBar and distribution draw, so a change of colour there needs new
// wording here.
constexpr const char* kProfileKey =
    "Bars: the share of the studied performance-enhancing variants (PEPs) you carry, among genes "
    "read from your data. The dark tick is a typical person. Below each bar, how many PEP copies "
    "people carry across those genes, with yours in teal.";

const Color kChipGrey = Color::hex(0x90A4AE);
const Color kEmptyColumn = Color::hex(0xCFD8DC);

// Takes the colour from the shared benefit table, so tags, card edges and bar segments agree on
// what a benefit looks like.
Color colorOf(PepBenefit benefit) {
  return Color::hex(pepBenefitSpec(benefit).color);
}

// Stray C1 characters of the report texts: quotes become plain ones here, unlike the shared table.
const C1Table& fitnessC1Table() {
  // Built on the first call and kept from then on, so the returned reference stays valid and the
  // table isn't rebuilt for each text.
  static const C1Table kTable{
      {U'\u0085', "..."}, {U'\u0091', "’"}, {U'\u0092', "’"}, {U'\u0093', "\""},
      {U'\u0094', "\""},  {U'\u0096', "–"}, {U'\u0097', "—"},
  };
  return kTable;
}

// Turns the "$$" separators of the report texts into line breaks, then repairs stray C1
// characters. "a$$b" becomes two lines, a single "$" is kept, and "$$$" gives a break followed by
// "$".
std::string clean(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // At the last character compare sees just one character, so it can't match or run past the
    // end. After a match the extra ++i skips the second "$".
    if (text.compare(i, 2, "$$") == 0) {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return cleanC1(out, fitnessC1Table());
}

BlockPtr bullet(const std::string& text) {
  pdf::BoxStyle dot;
  dot.shape = pdf::BoxShape::circle;
  dot.width = 3;
  dot.height = 3;
  dot.background = kGrey;
  dot.margin = {0, 4, 6, 0};
  return pdf::padded({0, 0, 0, 2}, pdf::row({pdf::fixed(pdf::box(dot)),
                                             pdf::flex(pdf::text(clean(text), kBody))}));
}

// Label, colour and count come from the same segment, so the bar and the legend in addTrait can't
// drift apart.
std::vector<KitSeg> segs(const SectionScore& score) {
  std::vector<KitSeg> out;
  for (const auto& segment : benefitSegments(score))
    out.push_back({segment.spec.label, Color::hex(segment.spec.color), segment.count});
  return out;
}

// No width is given, so the painter works from the size it receives at draw time. The tick is 14
// high over a bar of 10 that starts at 2, so it sticks out by 2 above and below.
BlockPtr meterBar(const TraitResult& result) {
  const auto percent = result.score.percent();
  const auto comparison = result.comparison;
  return pdf::drawing(std::nullopt, 14, [percent, comparison](pdf::Canvas& canvas, pdf::Size size) {
    const double width = size.width;
    canvas.fill(pdf::Path::rect({0, 2, width, 10}), Color::hex(kFitnessTrackColor));
    // Painting goes track, fill, tick, so the tick stays visible on a filled bar. A fill of zero
    // width is skipped.
    if (const double fill = meterFillWidth(percent, width); fill > 0)
      canvas.fill(pdf::Path::rect({0, 2, fill, 10}), kTeal);
    // Two things can remove the tick: the trait has no comparison, or typicalTickLeft finds no
    // position for it.
    if (comparison) {
      if (const auto left = typicalTickLeft(*comparison, width, 2.4))
        canvas.fill(pdf::Path::rect({*left, 0, 2.4, 14}), kDark);
    }
  });
}

// Draws one column per possible PEP count and picks out the person's own by its index. On a width
// of 200 five shares give steps of 40, with columns 38.8 wide and gaps of 1.2.
BlockPtr distribution(const TraitComparison& comparison) {
  auto chart = pdf::drawing(std::nullopt, 30, [comparison](pdf::Canvas& canvas, pdf::Size size) {
    const auto& shares = comparison.distribution;
    // Leaves before the division by the number of shares; the caption under the empty chart is
    // still printed.
    if (shares.empty())
      return;
    const double step = size.width / static_cast<double>(shares.size());
    const double top = distributionTop(shares);
    for (std::size_t i = 0; i < shares.size(); ++i) {
      const double height = distributionBarHeight(shares[i], top, 2, 28);
      // Columns grow upward from y 30. The floor of 0.1 keeps the width positive when many shares
      // make a step narrower than the gap.
      canvas.fill(pdf::Path::rect({static_cast<double>(i) * step + 0.6, 30 - height,
                                   std::max(step - 1.2, 0.1), height}),
                  static_cast<int>(i) == comparison.yours ? kTeal : kEmptyColumn);
    }
  });
  return pdf::padded({12, 5, 40, 0},
                     pdf::column({chart, pdf::vspace(2),
                                  pdf::text(distributionCaption(comparison), style(7, kGrey))}));
}

// Keeps the title, bar, counts and distribution of a trait on one page, since the columns mean
// little apart from their bar. Without a comparison the distribution is left out.
BlockPtr meter(const TraitResult& result) {
  Blocks lines{
      pdf::row({pdf::flex(pdf::text(traitInfo(result.trait).title, kBodyBold)),
                pdf::fixed(pdf::text(meterValueText(result.score, result.comparison), kBodyBold))}),
      pdf::vspace(3), meterBar(result), pdf::vspace(2),
      pdf::text(meterCountsLine(result.score), kSecondary)};
  if (result.comparison)
    lines.push_back(distribution(*result.comparison));
  return pdf::keepTogether({pdf::padded({0, 5, 0, 5}, pdf::column(std::move(lines)))});
}

// The ranking is used for the headline and the fewest line; the meters keep the order of results.
BlockPtr profile(const std::vector<TraitResult>& results) {
  const auto ranked = rankedTraits(results);
  Blocks lines{pdf::text(kFitnessProfileOverline, kLabel), pdf::vspace(4),
               pdf::text(profileHeadline(ranked), style(17, kDark, true))};
  // Unset when there is nothing to say about the lowest traits, and then its gap goes too.
  if (const auto fewest = fewestLine(ranked)) {
    lines.push_back(pdf::vspace(2));
    lines.push_back(pdf::text(*fewest, style(9.5, kDark)));
  }
  lines.push_back(pdf::padded({0, 4, 0, 8}, pdf::text(kProfileKey, kSecondary)));
  for (const auto& result : results)
    lines.push_back(meter(result));
  return kitCard(pdf::column(std::move(lines)));
}

// Reads through match.spotlight without a test, so a match must point at a spotlight. An unread
// variant gets the chip grey instead of its benefit colour.
BlockPtr spotlightCard(const SpotlightMatch& match) {
  const Spotlight& spotlight = *match.spotlight;
  const PepBenefit benefit = benefitOf(match.row);
  return kitLightPanel(
      pdf::column(
          {pdf::row({pdf::flex(pdf::text(spotlight.gene + " · " + spotlight.rsid, kBodyBold)),
                     pdf::fixed(pdf::text(evidenceLabel(spotlight.evidence), style(7, kGrey)))},
                    0, pdf::MainAlign::start, pdf::CrossAlign::center),
           pdf::vspace(4),
           pdf::row(
               {pdf::fixed(kitTag(spotlightBadgeText(match.row),
                                  benefit == PepBenefit::notRead ? kChipGrey : colorOf(benefit)))}),
           pdf::vspace(4), pdf::text(spotlight.text, style(8.5, kDark))}),
      pdf::Edges::all(8));
}

// Sets the cards out in rows of two. Without matches the title is dropped as well.
void addSpotlights(Blocks& body, const LegacyReport& report) {
  const auto matches = spotlightMatches(report);
  if (matches.empty())
    return;
  body.push_back(kitSectionTitle("Spotlight genes", std::string(kFitnessSpotlightLine)));
  for (std::size_t i = 0; i < matches.size(); i += 2) {
    // With an odd number of cards an empty spacer takes the right half, so the last card keeps the
    // width of the others. Five matches give two full rows and one half row.
    BlockPtr right = i + 1 < matches.size() ? spotlightCard(matches[i + 1]) : pdf::spacer(0, 0);
    body.push_back(pdf::padded(
        {0, 0, 0, 6}, pdf::row({pdf::flex(spotlightCard(matches[i])), pdf::fixed(pdf::spacer(6, 0)),
                                pdf::flex(std::move(right))},
                               0, pdf::MainAlign::start, pdf::CrossAlign::start)));
  }
}

// The sentence and the lead-in both depend on the comparison, which may be missing, so they
// receive it as an optional. The practices below them are the same for any result.
BlockPtr tendonCard(const TraitResult& tendons) {
  Blocks lines{pdf::text(kFitnessTendonOverline,
                         [] {
                           // Copies the shared label style before recolouring it, so other
                           // headings keep their own colour.
                           auto s = kLabel;
                           s.color = kTeal;
                           return s;
                         }()),
               pdf::vspace(5),
               pdf::text(tendonSentence(tendons.comparison), style(11, kDark, true)),
               pdf::vspace(3),
               pdf::text(tendonCountsLine(tendons), kSecondary),
               pdf::vspace(6),
               pdf::text(tendonLeadIn(tendons.comparison), kBodyBold),
               pdf::vspace(3)};
  for (const auto& practice : tendonPractices())
    lines.push_back(bullet(practice));
  return pdf::keepTogether({pdf::vspace(10), kitCard(pdf::column(std::move(lines)))});
}

// What studies found, what it could mean for training and what to discuss, as one shaded panel.
BlockPtr notes(const TraitInfo& info) {
  Blocks lines;
  // Holds pointers to the lists in info to avoid copying them. The order here is the print order.
  const std::pair<const char*, const std::vector<std::string>*> blocks[] = {
      {kFitnessStudiesHeading, &info.studies},
      {kFitnessTrainingHeading, &info.training},
      {kFitnessDiscussHeading, &info.discuss}};
  for (const auto& [heading, texts] : blocks) {
    lines.push_back(pdf::vspace(4));
    lines.push_back(pdf::text(heading, kBodyBold));
    lines.push_back(pdf::vspace(2));
    for (const auto& text : *texts)
      lines.push_back(bullet(text));
  }
  pdf::BoxStyle box;
  box.background = kPanel;
  box.radius = 5;
  // No padding at the top, because each heading block already starts with a gap of 4.
  box.padding = {10, 0, 10, 8};
  box.margin.bottom = 6;
  return pdf::box(box, pdf::column(std::move(lines)));
}

// Splits link fields that hold several links joined by "$$" and lists a link once, in order of
// first appearance. Blank pieces are dropped.
std::vector<std::string> rowLinks(const LegacyFinding& row) {
  std::vector<std::string> links;
  for (const auto& link : linksOf(row)) {
    std::size_t start = 0;
    while (start <= link.size()) {
      // Without a further "$$" the end is the length of the text, and end + 2 then stops the loop.
      // "a$$b" is cut at 1, goes on from 3, ends at 4 and leaves with start at 6.
      const std::size_t end = std::min(link.find("$$", start), link.size());
      const std::string piece(text::trim(link.substr(start, end - start)));
      if (!piece.empty() && std::find(links.begin(), links.end(), piece) == links.end())
        links.push_back(piece);
      start = end + 2;
    }
  }
  return links;
}

BlockPtr categoryChips(const std::vector<std::string>& categories) {
  Blocks chips;
  for (const auto& category : categories) {
    pdf::BoxStyle chip;
    // Shrinking fits a chip to its text, so the wrap below can set several on a line.
    chip.shrink = true;
    chip.background = kitShade(kChipGrey, 0.15);
    chip.borders = pdf::Borders::all(0.7, kChipGrey);
    chip.radius = 8;
    chip.padding = {5, 2, 5, 2};
    chips.push_back(pdf::box(chip, pdf::text(category, style(7.5, kDark))));
  }
  return pdf::wrap(std::move(chips), 4, 3);
}

// Returns a list of blocks, which the caller appends one by one, unlike the study cards of other
// panels that come as a single block. The colour of the benefit marks both the tag and the card.
Blocks rowCard(const LegacyFinding& row) {
  const PepBenefit benefit = benefitOf(row);
  const PepKind kind = pepKind(row);
  std::vector<pdf::FlexChild> first{
      pdf::fixed(pdf::text(clean(row.gene), style(12, kDeepTeal, true))),
      pdf::fixed(pdf::spacer(6, 0)), pdf::flex(pdf::text(clean(rsidWithVariant(row)), kSecondary))};
  if (row.isImputed()) {
    first.push_back(pdf::fixed(kitTag("imputed", kMidGrey)));
    first.push_back(pdf::fixed(pdf::spacer(4, 0)));
  }
  first.push_back(pdf::fixed(
      kitTag(pepBenefitSpec(benefit).label, colorOf(benefit), benefit == PepBenefit::full)));

  std::string genotypeLine = fitnessGenotypeText(row);
  if (const auto share = genotypeShareOf(row))
    genotypeLine += " · " + genotypeShareText(*share);
  std::vector<pdf::FlexChild> second;
  // The circles count PEP copies from 0 to 2, which doesn't describe a variant where the
  // heterozygote is the favourable form, so that kind shows the genotype text alone.
  if (kind != PepKind::heterozygote) {
    // Without a count both circles stay white.
    second.push_back(
        pdf::fixed(kitPips(pepCopiesOf(row).value_or(0), colorOf(PepBenefit::full), 7, 0.8)));
    second.push_back(pdf::fixed(pdf::spacer(6, 0)));
  }
  second.push_back(pdf::flex(pdf::text(clean(genotypeLine), kBody)));

  Blocks head{pdf::row(std::move(first), 0, pdf::MainAlign::start, pdf::CrossAlign::center),
              pdf::vspace(4),
              pdf::row(std::move(second), 0, pdf::MainAlign::start, pdf::CrossAlign::center)};
  const auto categories = categoriesOf(row);
  if (!categories.empty()) {
    head.push_back(pdf::vspace(4));
    head.push_back(categoryChips(categories));
  }

  std::vector<KitText> paragraphs;
  // Links are taken out of the prose here and below, because they are listed as citations at the
  // end of the card.
  const std::string highlight = clean(textWithoutLinks(row.field("publicationHighlight")));
  if (!highlight.empty())
    paragraphs.push_back({highlight, kBody});
  const std::string extra = clean(textWithoutLinks(row.field("extraInfo")));
  if (!extra.empty()) {
    auto extraStyle = style(7.8, kGrey);
    extraStyle.lineSpacing = 0.6;
    paragraphs.push_back({extra, extraStyle});
  }
  FlowCardOptions options;
  // The tail is set just when there are links, so cards without any don't get an empty closing
  // part.
  const auto links = rowLinks(row);
  if (!links.empty()) {
    Blocks tail;
    for (const auto& link : links)
      tail.push_back(kitCitation(link));
    options.tail = pdf::column(std::move(tail));
  }
  return kitFlowCard(paragraphs, pdf::column(std::move(head)), colorOf(benefit),
                     std::move(options));
}

// Prints one trait: heading, bar, notes, then the variant cards. A trait without rows is left out
// entirely, though its meter still appears in the profile.
void addTrait(Blocks& body, const TraitResult& result) {
  if (result.rows.empty())
    return;
  const TraitInfo& info = traitInfo(result.trait);
  const auto segments = segs(result.score);
  body.push_back(
      pdf::keepTogether({pdf::vspace(12),
                         pdf::text(info.title + " (" + std::to_string(result.rows.size()) + ")",
                                   style(13, kDark, true)),
                         pdf::text(info.summary, kSecondary), pdf::vspace(5), kitBar(segments, 8),
                         pdf::vspace(3), kitLegend(segments), pdf::vspace(8), notes(info)}));
  std::vector<std::string> missing;
  bool anyRead = false;
  for (const auto& row : result.rows) {
    // Unread rows get no card and are gathered into one closing line. They still count in the
    // heading: with five rows, two of them unread, it says (5) above three cards.
    if (benefitOf(row) == PepBenefit::notRead) {
      missing.push_back(row.gene + " (" + row.displayRsid() + ")");
      continue;
    }
    anyRead = true;
    for (auto& block : rowCard(row))
      body.push_back(std::move(block));
  }
  // Tells the reader why no card follows when all rows of the trait are unread.
  if (!anyRead)
    body.push_back(pdf::text(kFitnessNoneInData, kSecondaryLarge));
  if (!missing.empty()) {
    body.push_back(
        pdf::padded({0, 4, 0, 0},
                    pdf::text(clean("Not in your data: " + joinTexts(missing, ", ")), kSecondary)));
  }
}

}  // namespace

// The order of the calls is the order on paper. Traits are scored once, so the profile and the
// sections below can't disagree.
PanelPdf fitnessReportPanel(const LegacyReport& report,
                            std::optional<Clock::time_point> printedAt) {
  PanelPdf panel = panelPdfOf(report, kTitle, printedAt);
  const auto results = traitResults(report);
  Blocks& body = panel.body;
  body.push_back(profile(results));
  addSpotlights(body, report);
  // Takes the first result as the tendon trait, so traitResults must return at least one result
  // and put tendons first.
  body.push_back(tendonCard(results.front()));
  body.push_back(kitSectionTitle(kFitnessTraitsTitle, std::string(kFitnessTraitsSubtitle)));
  for (const auto& result : results)
    addTrait(body, result);
  // Skips the reference section altogether when the report lists none.
  if (!report.references().empty()) {
    for (auto& block : kitReferences(report.references()))
      body.push_back(std::move(block));
  }
  body.push_back(pdf::vspace(14));
  body.push_back(pdf::text(kFitnessClosingNote, kSecondary));
  return panel;
}

// Builds the panel before returning and passes on the finished blocks, so nothing in them may
// refer back to the report parameter.
async::Task<std::string> buildFitnessReportPdf(LegacyReport report, pdf::PageFormat format,
                                               ReportPdfContext context,
                                               std::optional<Clock::time_point> printedAt) {
  return buildPanelPdf(fitnessReportPanel(report, printedAt), format, std::move(context));
}

// Keeps its own context and copies it per call, so the builder can be used again. No print date is
// passed, which leaves the default.
ReportPdfBuilder fitnessReportPdfBuilder(ReportPdfContext context) {
  return [context = std::move(context)](LegacyReport report, pdf::PageFormat format) {
    return buildFitnessReportPdf(std::move(report), format, context);
  };
}

std::string fitnessPdfFileName(const LegacyReport& report, std::optional<Clock::time_point> now) {
  return reportPdfFileName("Fitness", report, now);
}

}  // namespace ov
