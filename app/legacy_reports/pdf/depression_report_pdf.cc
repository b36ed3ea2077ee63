/*
 * Turns a legacy depression report into PDF blocks: findings are summed up by treatment class,
 * side effect and medication, then drawn as cards, bars, a table and a dot map.
 * depressionReportPanel sets the reading order, and its helpers return a block or append to the
 * panel's body. Classes and side effects share one path: groupBlock splits the rows into read and
 * unread, and a lambda turns each read row into a StudyCard for study to draw. The side-effect
 * section and the map need a companion report. Labels and colours come from constant tables
 * indexed by enum value.
 */
#include "app/legacy_reports/pdf/depression_report_pdf.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/legacy_reports/panels/depression_logic.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/panels/side_effect_logic.h"
#include "app/legacy_reports/panels/treatment_map_layout.h"
#include "app/legacy_reports/pdf/c1_clean.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "app/legacy_reports/report_disclaimer.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "pdf/box.h"
#include "pdf/drawing.h"
#include "pdf/flex.h"
#include "pdf/path.h"
#include "pdf/table.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/text/trim.h"

namespace ov {

using namespace report_pdf;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;

namespace {

constexpr const char* kTitle = "Depression Panel";
// Shared by groupHeader and the header row of drugTable, so both kinds of heading keep the same
// tint.
constexpr Color kHeaderShade = Color::hex(0xF5F8F9);
const pdf::TextStyle kGlanceLine = style(9.5, kDark);

// Pairs the wording of a result with its colour. The label is a bare pointer, so it must point at
// text that outlives the verdict, as string literals do.
struct Verdict {
  const char* label;
  Color color;
};

// Indexed by the integer value of PredictedResponse, so the entries must stay in enum order. Two
// swapped entries would still compile and would mislabel results across the cards, bars and
// legends.
const Verdict kResponse[] = {{"Better response", kGreen},
                             {"Mixed", kAmber},
                             {"Reduced response", kRed},
                             {"No data", kLightGrey}};
// Must follow the order of ClassLean in the same way. The wording of the last entry is repeated in
// sideEffectBlock, so change both together.
const Verdict kLean[] = {{"Leans toward better response", kGreen},
                         {"Leans toward reduced response", kRed},
                         {"Mixed evidence", kAmber},
                         {"Not readable from your data", kMidGrey}};
// Must follow the order of SideEffectRisk. The last entry serves the bars and legends, while a
// whole group without data gets a longer wording in sideEffectBlock.
const Verdict kRisk[] = {{"Higher risk (2 copies)", kRed},
                         {"Carrier (1 copy)", kAmber},
                         {"No risk allele", kGreen},
                         {"No data", kLightGrey}};

// The index isn't checked, so a new enumerator needs its table entry first. The same holds for the
// two lookups below.
const Verdict& responseVerdict(PredictedResponse r) {
  return kResponse[static_cast<int>(r)];
}
const Verdict& leanVerdict(ClassLean l) {
  return kLean[static_cast<int>(l)];
}
const Verdict& riskVerdict(SideEffectRisk r) {
  return kRisk[static_cast<int>(r)];
}

// Decides in groupBlock whether a finding gets a card or just a name in the not-read line. A
// zygosity outside these three counts as unread, so a new readable value has to be added here.
bool readRow(const LegacyFinding& row) {
  return row.zygosity == Zygosity::favorableHom || row.zygosity == Zygosity::het ||
         row.zygosity == Zygosity::unfavorableHom;
}

// Folds an empty genotype and the literal "N/A" into one wording, so a card doesn't end in a blank
// after "Your genotype:".
std::string genotypeOf(const LegacyFinding& row) {
  return row.genotype.empty() || row.genotype == "N/A" ? "not read" : row.genotype;
}

// One list feeds both kitBar and kitLegend, which keeps their order and colours in step. The
// counts use the same enum index as the verdict table, and zero counts are passed on too.
std::vector<KitSeg> responseSegs(const ResponseCounts& counts) {
  std::vector<KitSeg> segs;
  for (PredictedResponse r : kPredictedResponses)
    segs.push_back(
        {responseVerdict(r).label, responseVerdict(r).color, counts[static_cast<std::size_t>(r)]});
  return segs;
}

// The risk counterpart of responseSegs: kSideEffectRisks, the counts and kRisk have to agree on
// the enum values.
std::vector<KitSeg> riskSegs(const RiskCounts& counts) {
  std::vector<KitSeg> segs;
  for (SideEffectRisk r : kSideEffectRisks)
    segs.push_back(
        {riskVerdict(r).label, riskVerdict(r).color, counts[static_cast<std::size_t>(r)]});
  return segs;
}

BlockPtr square(Color color, double side) {
  pdf::BoxStyle s;
  s.width = side;
  s.height = side;
  s.background = color;
  return pdf::box(s);
}

// The square is fixed and the text flexes, so a long list of names takes the remaining width
// instead of pushing the square aside.
BlockPtr leanLine(Color color, const std::string& text) {
  return pdf::padded({0, 2, 0, 2}, pdf::row({pdf::fixed(square(color, 7)),
                                             pdf::flex(pdf::text(text, kGlanceLine))},
                                            6, pdf::MainAlign::start, pdf::CrossAlign::center));
}

// Sums up the findings and classes in one card. Classes with a mixed or unreadable lean count in
// the total of treatment kinds but get no sentence of their own.
BlockPtr responseGlance(const std::vector<LegacyFinding>& findings,
                        const std::vector<TreatmentClassSummary>& classes) {
  const ResponseCounts counts = responseCountsOf(findings);
  std::vector<std::string> better;
  std::vector<std::string> reduced;
  // Both lists keep the order of classes, which decides the names that come first in the sentences
  // below.
  for (const auto& c : classes) {
    if (c.lean() == ClassLean::better)
      better.push_back(c.info().label);
    else if (c.lean() == ClassLean::reduced)
      reduced.push_back(c.info().label);
  }
  Blocks lines{pdf::text("AT A GLANCE", kLabel), pdf::vspace(4),
               pdf::text(std::to_string(findings.size()) + " published findings across " +
                             std::to_string(classes.size()) + " kinds of treatment.",
                         style(15, kDark, true)),
               pdf::vspace(6)};
  // Without this check, and the one for reduced, a report with no such class would print a
  // sentence about an empty list.
  if (!better.empty())
    lines.push_back(leanLine(kGreen, "Your genotypes lean toward a better response to " +
                                         namesWithMore(better, 3) + "."));
  if (!reduced.empty())
    lines.push_back(leanLine(
        kRed, "They lean toward a reduced response to " + namesWithMore(reduced, 3) + "."));
  const auto segs = responseSegs(counts);
  lines.push_back(pdf::vspace(6));
  lines.push_back(kitBar(segs, 10));
  lines.push_back(pdf::vspace(5));
  lines.push_back(kitLegend(segs));
  lines.push_back(pdf::vspace(6));
  lines.push_back(
      pdf::text("One finding = one study of one gene variant and one treatment. These are "
                "research associations, not prescriptions: many other factors decide how you "
                "respond.",
                kSecondary));
  return kitCard(pdf::column(std::move(lines)));
}

// The subtitle comes first and the title last. Both are strings, so swapped arguments would
// compile and print in each other's style.
BlockPtr groupHeader(const std::string& subtitle, const std::vector<KitSeg>& segs,
                     const Verdict& tag, const std::string& title) {
  Blocks titles{pdf::text(title, style(12, kDark, true))};
  // Empty for a side effect that names no drugs; skipping it avoids a blank line under the title.
  if (!subtitle.empty())
    titles.push_back(pdf::text(subtitle, kSecondary));
  pdf::BoxStyle frame;
  frame.background = kHeaderShade;
  // The left border repeats the colour of the tag, so the verdict of a group shows along its whole
  // header.
  frame.borders.left = {3, tag.color};
  frame.padding = {10, 7, 10, 7};
  frame.margin = {0, 8, 0, 4};
  return pdf::box(frame,
                  pdf::column({pdf::row({pdf::flex(pdf::column(std::move(titles))),
                                         pdf::fixed(kitTag(tag.label, tag.color))},
                                        8, pdf::MainAlign::start, pdf::CrossAlign::start),
                               pdf::vspace(6), kitBar(segs), pdf::vspace(4), kitLegend(segs)}));
}

// Holds what differs between a response study and a side-effect study, so study can draw both.
// classBlock and sideEffectBlock fill it by position, so a new or moved field means changing both.
struct StudyCard {
  // Passed to kitCopyPips as it is, so an unknown number of copies stays distinct from zero
  // copies.
  std::optional<std::int64_t> copies;
  Color pipColor;
  std::string tagLabel;
  Color tagColor;
  // Extra grey tags after the verdict: the dose-finding mark for a response study, the drugs for a
  // side-effect study.
  std::vector<std::string> tags;
  // Appended directly to the genotype, so the text has to bring its own separator, as in " · risk
  // allele T".
  std::string alleleNote;
};

// Builds a card from the top down: a wrapped line of gene, rsid, pips and genotype, a wrapped line
// of tags, then the highlight and the citation when there are any. Wrapping lets long gene names
// or many drugs run on to further lines.
BlockPtr study(const LegacyFinding& row, const StudyCard& card) {
  std::string rsid = row.displayRsid();
  if (row.isImputed())
    rsid += " · imputed";
  Blocks first{pdf::text(row.gene.empty() ? "–" : row.gene, kBodyBold), pdf::text(rsid, kSecondary),
               kitCopyPips(card.copies, card.pipColor),
               pdf::text("Your genotype: " + genotypeOf(row) + card.alleleNote, kBody)};
  // Light grey is the no-data colour of the bars. A tag in that colour is switched to the darker
  // mid grey; other verdict colours pass through.
  Blocks tags{kitTag(card.tagLabel, card.tagColor == kLightGrey ? kMidGrey : card.tagColor)};
  for (const auto& t : card.tags)
    tags.push_back(kitTag(t, kGrey));
  const std::string group = row.field("ethnicGroup");
  // "Undefined" in the data means the same as an empty field here: no population tag.
  if (!group.empty() && group != "Undefined")
    tags.push_back(kitTag("Studied in: " + group, kGrey));
  Blocks lines{pdf::wrap(std::move(first), 8, 3), pdf::vspace(4), pdf::wrap(std::move(tags), 4, 3)};
  // Trimming comes before the empty test, so a field of spaces adds neither an empty paragraph nor
  // the gap above it.
  const std::string highlight = cleanC1(text::trim(row.field("publicationHighlight")));
  if (!highlight.empty()) {
    lines.push_back(pdf::vspace(4));
    lines.push_back(pdf::text(highlight, kBody));
  }
  const std::string cite(text::trim(row.field("citation")));
  if (!cite.empty()) {
    lines.push_back(pdf::vspace(3));
    lines.push_back(kitCitation(cite));
  }
  pdf::BoxStyle frame;
  frame.borders.top = {0.6, kHairline};
  frame.padding = {0, 6, 0, 6};
  return pdf::box(frame, pdf::column(std::move(lines)));
}

// The number counts findings, while the names are listed once in order of first appearance. Three
// unread rows on two variants print "(3):" followed by two names.
BlockPtr notRead(const std::vector<LegacyFinding>& rows) {
  std::vector<std::string> seen;
  for (const auto& row : rows) {
    std::string name = row.gene + " " + row.displayRsid();
    if (std::find(seen.begin(), seen.end(), name) == seen.end())
      seen.push_back(std::move(name));
  }
  return pdf::padded({0, 4, 0, 4},
                     pdf::text("Not read from your data (" + std::to_string(rows.size()) +
                                   "): " + joinTexts(seen, ", "),
                               kSmallPrint));
}

// A group header kept with its first study card, the further cards, then the not-read line.
void groupBlock(Blocks& out, BlockPtr header, const std::vector<LegacyFinding>& rows,
                const std::function<StudyCard(const LegacyFinding&)>& cardOf) {
  // The split keeps the order of the rows within both lists, so the first readable finding is the
  // one placed under the header.
  std::vector<LegacyFinding> read;
  std::vector<LegacyFinding> unread;
  for (const auto& row : rows)
    (readRow(row) ? read : unread).push_back(row);
  Blocks first{std::move(header)};
  if (!read.empty())
    first.push_back(study(read.front(), cardOf(read.front())));
  // Ties the first card to the header so that a page break can't leave the header alone at the
  // foot of a page. With no readable row the block holds just the header.
  out.push_back(pdf::keepTogether(std::move(first)));
  // Starts at 1 because the first card already went out with the header. Keeping cards in separate
  // blocks lets a long group break between studies.
  for (std::size_t i = 1; i < read.size(); ++i)
    out.push_back(pdf::keepTogether({study(read[i], cardOf(read[i]))}));
  if (!unread.empty())
    out.push_back(notRead(unread));
}

// The header speaks for the class as a whole through its counts and lean, while the lambda works
// out the response of each row again for its card.
void classBlock(Blocks& out, const TreatmentClassSummary& summary) {
  groupBlock(out,
             groupHeader(summary.info().description, responseSegs(summary.counts()),
                         leanVerdict(summary.lean()), summary.info().label),
             summary.findings(), [](const LegacyFinding& row) {
               const Verdict& v = responseVerdict(predictedResponse(row));
               std::string label = v.label;
               // Names the treatment inside the verdict tag, for example "Mixed · sertraline". A
               // row without a treatment keeps the bare label.
               if (const std::string t = row.field("treatment"); !t.empty())
                 label += " · " + t;
               // The pips count response alleles and stay teal whatever the verdict; the verdict
               // colour goes to the tag.
               StudyCard card{responseAlleleCopies(row), kTeal, label, v.color, {}, ""};
               if (isDoseFinding(row))
                 card.tags.emplace_back("Dose finding");
               return card;
             });
}

// The totals and the bar come from the findings, the flagged names from the summaries, so both
// arguments must describe the same rows. When nothing is flagged, the sentence limits itself to
// the alleles that could be read.
BlockPtr sideEffectGlance(const std::vector<LegacyFinding>& findings,
                          const std::vector<SideEffectSummary>& summaries) {
  const RiskCounts counts = riskCountsOf(findings);
  const std::vector<std::string> flagged = flaggedSideEffects(summaries);
  const auto segs = riskSegs(counts);
  return kitCard(pdf::column(
      {pdf::text("AT A GLANCE", kLabel), pdf::vspace(4),
       pdf::text(std::to_string(findings.size()) + " published findings on " +
                     std::to_string(summaries.size()) + " side effects.",
                 style(15, kDark, true)),
       pdf::vspace(6),
       pdf::text(flagged.empty()
                     ? "You carry none of the studied risk alleles that could be read from your "
                       "data."
                     : "You carry risk alleles linked to " + namesWithMore(flagged, 4) + ".",
                 kGlanceLine),
       pdf::vspace(6), kitBar(segs, 10), pdf::vspace(5), kitLegend(segs), pdf::vspace(6),
       pdf::text("A risk allele raises the chance of a side effect in studies; it doesn't mean "
                 "you will have it. Doses, other medicines and your health matter more.",
                 kSecondary)}));
}

// Takes the same path as classBlock, with the drugs as the subtitle and the worst risk of the
// group as its verdict.
void sideEffectBlock(Blocks& out, const SideEffectSummary& summary) {
  auto drugs = summary.drugs();
  // Sorts a local copy, so the subtitle lists drugs alphabetically by byte value, whatever order
  // the studies came in.
  std::sort(drugs.begin(), drugs.end());
  // Held by value because one branch makes a new Verdict that is in no table. A group without data
  // is worded as unreadable, since a bare "No data" would leave the reason open.
  const Verdict tag = summary.worst() == SideEffectRisk::noData
                          ? Verdict{"Not readable from your data", kMidGrey}
                          : riskVerdict(summary.worst());
  groupBlock(out,
             groupHeader(drugs.empty() ? "" : "With: " + joinTexts(drugs, ", "),
                         riskSegs(summary.counts()), tag, capitalFirst(summary.name())),
             summary.findings(), [](const LegacyFinding& row) {
               const Verdict& v = riskVerdict(sideEffectRisk(row));
               const std::string allele = row.field("riskAllele");
               return StudyCard{riskAlleleCopies(row),
                                kRed,
                                v.label,
                                v.color,
                                drugsOf(row),
                                allele.empty() ? "" : " · risk allele " + allele};
             });
}

// Draws one side of a diverging bar as flex weights. With count 3 and scale 5 the bar weighs 300
// and the empty part 200, so it fills three fifths of the flexible width. The number box and the
// gap have the same fixed widths on both sides, which keeps left and right bars comparable. count
// must lie between 0 and scale.
BlockPtr barHalf(std::int64_t count, std::int64_t scale, Color color, bool left) {
  std::vector<pdf::FlexChild> items;
  BlockPtr number =
      pdf::box({.width = 16}, pdf::text(count > 0 ? std::to_string(count) : "", style(7, kDark),
                                        left ? pdf::TextAlign::right : pdf::TextAlign::left));
  // Zero-weight children are left out altogether, here and for the empty part below. The number
  // box stays in place with empty text, so rows without a bar still line up.
  if (count > 0) {
    pdf::BoxStyle bar;
    bar.height = 8;
    bar.background = color;
    items.push_back(pdf::flex(pdf::box(bar), static_cast<double>(count) * 100));
  }
  if (scale - count > 0)
    items.push_back(pdf::flex(pdf::spacer(0, 0), static_cast<double>(scale - count) * 100));
  std::vector<pdf::FlexChild> half;
  // The left half runs empty part, number, gap, bar, so its bar touches the centre line; the right
  // half is the mirror image.
  if (left) {
    // items holds the bar first and the empty part last, or just one of them. Testing the same
    // conditions as above makes sure that front and back pick the right child and that neither is
    // moved twice.
    if (scale - count > 0)
      half.push_back(std::move(items.back()));
    half.push_back(pdf::fixed(number));
    half.push_back(pdf::fixed(pdf::spacer(2, 0)));
    if (count > 0)
      half.push_back(std::move(items.front()));
  } else {
    if (count > 0)
      half.push_back(std::move(items.front()));
    half.push_back(pdf::fixed(pdf::spacer(2, 0)));
    half.push_back(pdf::fixed(number));
    if (scale - count > 0)
      half.push_back(std::move(items.back()));
  }
  return pdf::row(std::move(half), 0, pdf::MainAlign::start, pdf::CrossAlign::center);
}

// Draws one row per drug, all on one scale, so bar lengths can be compared across drugs as well as
// across the two sides.
BlockPtr divergingBars(const std::vector<const DrugProfile*>& profiles) {
  // Starts at 1 because a drug with nothing but mixed results has 0 on both sides. Its halves then
  // still get an empty part of weight 100 instead of no flexible child.
  std::int64_t scale = 1;
  for (const auto* p : profiles)
    scale = std::max({scale, p->better(), p->reduced()});
  // This caption row repeats the column widths of the rows below, 120, flex, 1, flex and 48, so
  // that the captions sit over their halves. Change the widths in both places.
  Blocks rows{
      pdf::row({pdf::fixed(pdf::box({.width = 120})),
                pdf::flex(pdf::text("< reduced   ", kSecondary, pdf::TextAlign::right)),
                pdf::fixed(pdf::spacer(1, 0)), pdf::flex(pdf::text("   better >", kSecondary)),
                pdf::fixed(pdf::box({.width = 48}))})};
  pdf::BoxStyle centre;
  centre.width = 1;
  centre.height = 12;
  centre.background = kGrey;
  for (const auto* p : profiles) {
    // Mixed results belong to neither side, so they appear as text at the end of the row and don't
    // affect the scale.
    const std::string mixed =
        p->mixed() > 0 ? " " + std::to_string(p->mixed()) + " mixed" : std::string();
    rows.push_back(pdf::padded(
        {0, 2, 0, 2},
        pdf::row({pdf::fixed(pdf::box({.width = 120}, pdf::text(p->name(), kBody))),
                  pdf::flex(barHalf(p->reduced(), scale, kRed, true)), pdf::fixed(pdf::box(centre)),
                  pdf::flex(barHalf(p->better(), scale, kGreen, false)),
                  pdf::fixed(pdf::box({.width = 48}, pdf::text(mixed, kSmallPrint)))},
                 0, pdf::MainAlign::start, pdf::CrossAlign::center)));
  }
  return pdf::column(std::move(rows));
}

// Tells two kinds of empty apart: a dash when the drug has no response studies, "none readable"
// when it has some but none could be called. Three better, one reduced and no mixed gives "3
// better · 1 reduced".
std::string responseColumn(const DrugProfile& p) {
  if (p.responseCalled() > 0) {
    std::string text =
        std::to_string(p.better()) + " better · " + std::to_string(p.reduced()) + " reduced";
    if (p.mixed() > 0)
      text += " · " + std::to_string(p.mixed()) + " mixed";
    return text;
  }
  return p.responseRows().empty() ? "–" : "none readable";
}

// The order of the tests gives three different answers: a dash for no side-effect studies, "none
// readable" for studies without a risk score, and "none" when a score exists but nothing is
// flagged.
std::string riskColumn(const DrugProfile& p) {
  if (p.sideEffectRows().empty())
    return "–";
  if (!p.riskScore())
    return "none readable";
  const auto flagged = p.flaggedSideEffects();
  return flagged.empty() ? "none" : joinTexts(flagged, ", ");
}

// The header labels, the cells of a row and the column ratios at the end are matched by position,
// so a new column has to be added in all three.
BlockPtr drugTable(const std::vector<DrugProfile>& profiles) {
  std::vector<pdf::TableRow> rows;
  pdf::TableRow header;
  for (const char* h :
       {"MEDICATION", "CLASS", "RESPONSE STUDIES", "SIDE-EFFECT RISK ALLELES YOU CARRY"})
    header.cells.push_back({pdf::text(h, kLabel), std::nullopt});
  rows.push_back(std::move(header));
  for (const auto& p : profiles) {
    std::vector<std::string> labels;
    // Profiles hold class keys; the printed names are looked up here, in the order the profile
    // gives them.
    for (const auto& key : p.classes())
      labels.push_back(treatmentClassInfo(key).label);
    pdf::TableRow row;
    row.cells.push_back({pdf::text(p.name(), kBody.withBold()), std::nullopt});
    row.cells.push_back({pdf::text(joinTexts(labels, ", "), kBody), std::nullopt});
    row.cells.push_back({pdf::text(responseColumn(p), kBody), std::nullopt});
    row.cells.push_back({pdf::text(riskColumn(p), kBody), std::nullopt});
    rows.push_back(std::move(row));
  }
  pdf::TableStyle s;
  s.headerRows = 1;
  s.headerFill = kHeaderShade;
  s.lines = pdf::TableLines::hairlines;
  s.lineWidth = 0.5;
  s.lineColor = kHairline;
  return pdf::table({pdf::TableColumn::ratio(2), pdf::TableColumn::ratio(2.6),
                     pdf::TableColumn::ratio(2.8), pdf::TableColumn::ratio(3.4)},
                    std::move(rows), s);
}

// Merges both kinds of findings per drug. Without any profile the whole section is dropped, its
// title included.
void byMedication(Blocks& out, const std::vector<LegacyFinding>& findings,
                  const std::vector<LegacyFinding>& sideEffectFindings, bool withSideEffects,
                  double width) {
  const auto profiles = buildDrugProfiles(findings, sideEffectFindings);
  if (profiles.empty())
    return;
  out.push_back(kitSectionTitle("By medication",
                                "Response and side-effect studies combined per drug. Class-wide "
                                "studies (e.g. all SSRIs) count for every drug in the class."));
  // The map plots response against side-effect risk, so it is left out when the report has no
  // companion. The bars and the table below are printed either way.
  if (withSideEffects) {
    std::vector<DrugProfile> onMap;
    for (const auto& p : profiles) {
      if (p.onMap())
        onMap.push_back(p);
    }
    // Keeps the heading on the same page as the map, or as the sentence that stands in for it when
    // no drug qualifies.
    out.push_back(pdf::keepTogether(
        {kitSubTitle("Treatment map",
                     "Each dot is a medication with both kinds of studies; bigger dots have more "
                     "studies. The lower right is the most favorable corner.",
                     kTeal),
         onMap.empty() ? pdf::text("No medication has both response and side-effect studies "
                                   "that could be read from your data.",
                                   kSecondaryLarge)
                       : depressionTreatmentMap(onMap, width)}));
  }
  out.push_back(kitSubTitle("Response by medication",
                            "Studies pointing to a better response grow to the right, reduced to "
                            "the left.",
                            kTeal));
  // Points into profiles, which must stay alive and unchanged until the bars are built. Drugs
  // without a called response study are left out here but still appear in the table.
  std::vector<const DrugProfile*> bars;
  for (const auto& p : profiles) {
    if (p.responseCalled() > 0)
      bars.push_back(&p);
  }
  // Combines score and study count in one number: a score of 0.5 with 4 called studies gives 504,
  // ahead of 503 for the same score with 3. A missing score counts as 0.
  const auto key = [](const DrugProfile* p) {
    return p->responseScore().value_or(0) * 1000 + static_cast<double>(p->responseCalled());
  };
  // Higher keys come first and equal keys go by name, so the order of the bars doesn't depend on
  // the order of the profiles.
  std::stable_sort(bars.begin(), bars.end(), [&](const auto* a, const auto* b) {
    if (key(a) != key(b))
      return key(a) > key(b);
    return a->name() < b->name();
  });
  out.push_back(bars.empty() ? pdf::text("No readable response studies.", kSecondaryLarge)
                             : divergingBars(bars));
  out.push_back(
      kitSubTitle("Medication summary", "Every medication named in your studies.", kTeal));
  out.push_back(drugTable(profiles));
}

}  // namespace

// Places the axis texts, captions and drug names as child blocks over a painter that draws the
// shading and dots. Both use coordinates from the top left of the drawing. The fixed numbers here
// assume a plot that starts at x 62, has its middle at y 103 and ends at y 200, so a change to the
// PDF geometry has to be carried over.
BlockPtr depressionTreatmentMap(const std::vector<DrugProfile>& profiles, double width) {
  const TreatmentMapLayout layout(mapItemsOf(profiles), TreatmentMapGeometry::pdf(width));
  const pdf::Rect plot{layout.plot().left, layout.plot().top, layout.plot().width,
                       layout.plot().height};
  const double p = plot.width;
  // Estimates the size of a label from its name instead of measuring it: 10 bytes give a width of
  // 38, with a height of 8. Changing the label font size calls for a new estimate, or the layout
  // works with wrong boxes.
  const auto placed = layout.place([](const std::string& name, bool) {
    return std::pair<double, double>{3.6 * static_cast<double>(name.size()) + 2, 8};
  });
  const pdf::TextStyle axis = style(7, kGrey);
  std::vector<pdf::Drawing::Placed> children;
  const auto at = [&](double x, double y, BlockPtr block, std::optional<double> w = {}) {
    children.push_back({{x, y}, std::move(block), w});
  };
  // The copy scale is spaced 97 per copy, the height of one shaded half, with 0 at the bottom.
  at(52, 2, pdf::text("2", axis));
  at(52, 99, pdf::text("1", axis));
  at(52, 196, pdf::text("0", axis));
  at(0, 6, pdf::text("Side-effect risk alleles you carry (avg. copies)", axis), 46);
  at(62, 203, pdf::text("Reduced", axis));
  at(62 + p / 2 - 12, 203, pdf::text("No lean", axis));
  at(62 + p - 22, 203, pdf::text("Better", axis));
  // The box is 180 wide and starts 90 left of the plot's middle, which centres the title under the
  // plot.
  at(62 + p / 2 - 90, 214,
     pdf::text("Predicted response from your genotypes", axis.withBold(), pdf::TextAlign::center),
     180);
  // For a right-hand caption x is the right edge. With p at 400 the edge is 458, so the 120 wide
  // box starts at 338 and its text is aligned right.
  const auto caption = [&](const std::string& text, double x, double y, bool right) {
    at(right ? x - 120 : x, y,
       pdf::text(text, axis.withBold(), right ? pdf::TextAlign::right : pdf::TextAlign::left), 120);
  };
  caption("Reduced response,\nmore risk alleles", 66, 9, false);
  caption("Better response,\nmore risk alleles", 62 + p - 4, 9, true);
  caption("Reduced response,\nfewer risk alleles", 66, 179, false);
  caption("Most favorable: better\nresponse, fewer risk alleles", 62 + p - 4, 179, true);
  // The layout can leave a dot without a label; such a dot is still painted below, just without
  // its name.
  for (const auto& dot : placed) {
    if (dot.label)
      at(dot.label->left, dot.label->top,
         pdf::text(layout.items()[dot.index].name, style(7, kDark)));
  }
  // Captures plot and placed by value, because the painter is handed over to the drawing and can
  // run after the locals of this function are gone.
  auto painter = [plot, placed](pdf::Canvas& canvas, pdf::Size) {
    const double half = plot.width / 2;
    // Green marks the lower right quarter, better response with fewer risk alleles, and red the
    // upper left. The shading goes down first so that the frame, middle lines and dots stay
    // visible on top.
    canvas.fill(pdf::Path::rect({plot.x + half, 103, half, 97}), kitShade(kGreen, 0.07));
    canvas.fill(pdf::Path::rect({plot.x, plot.y, half, 97}), kitShade(kRed, 0.07));
    canvas.stroke(pdf::Path::rect(plot), kHairline, {0.6});
    canvas.fill(pdf::Path::rect({plot.x + half, plot.y, 0.8, plot.height}), kLightGrey);
    canvas.fill(pdf::Path::rect({plot.x, 103, plot.width, 0.8}), kLightGrey);
    const Color dotFill = kitShade(kTeal, 0.75);
    for (const auto& dot : placed) {
      const auto path = pdf::Path::circle({dot.centre.x, dot.centre.y}, dot.radius);
      canvas.fill(path, dotFill);
      // The white outline keeps overlapping dots apart.
      canvas.stroke(path, kWhite, {1});
    }
  };
  return pdf::drawing(width, 230, std::move(painter), std::move(children));
}

// Collects the summaries first, then appends the sections in print order. The frame data of the
// panel comes from panelPdfOf, so this function just fills the body.
PanelPdf depressionReportPanel(const LegacyReport& report, const pdf::PageFormat& format,
                               const DepressionPdfOptions& options) {
  PanelPdf panel = panelPdfOf(report, kTitle, options.printedAt);

  const auto findings = findingsOf(report);
  // A null companion means that the report has no side-effect part. Its findings then become an
  // empty list, which lets the code below run without further null checks.
  const LegacyReport* companion = sideEffectsOf(report);
  const auto sideEffectFindings = companion ? findingsOf(*companion) : std::vector<LegacyFinding>{};
  const auto classes = summarizeByClass(findings);
  // Both sets of findings are joined for the population note, so a population found in side-effect
  // studies alone is mentioned too.
  std::vector<LegacyFinding> everyRow = findings;
  everyRow.insert(everyRow.end(), sideEffectFindings.begin(), sideEffectFindings.end());
  const auto populations = studyPopulations(everyRow);

  Blocks& body = panel.body;
  if (!populations.empty())
    body.push_back(pdf::text("Some studies were done in one population (" +
                                 joinTexts(populations, ", ") +
                                 "). This printout includes every study; each one done in a "
                                 "single population is labelled.",
                             kSecondary));
  body.push_back(kitSectionTitle("Treatment response",
                                 "Each bar counts published findings for that kind of treatment, "
                                 "read against your genotypes."));
  body.push_back(responseGlance(findings, classes));
  // The glance card above is printed even with no findings, so this sentence explains why no class
  // follows.
  if (classes.empty())
    body.push_back(pdf::text("No treatment-response findings in this report.", kSecondaryLarge));
  for (const auto& summary : classes)
    classBlock(body, summary);
  // Tests for the companion and not for its findings: a companion without rows still gets the
  // section title and a card that counts 0.
  if (companion) {
    body.push_back(kitSectionTitle("Side-effect risk",
                                   "Grouped by side effect. Each study links a gene variant to a "
                                   "side effect of specific drugs."));
    const auto summaries = summarizeBySideEffect(sideEffectFindings);
    body.push_back(sideEffectGlance(sideEffectFindings, summaries));
    for (const auto& summary : summaries)
      sideEffectBlock(body, summary);
  }
  // The map is 72 narrower than the page, for example 540 wide on a page of 612. Its width is
  // fixed here, so it has to fit the text area of the page.
  byMedication(body, findings, sideEffectFindings, companion != nullptr, format.width - 72);
  body.push_back(pdf::vspace(18));
  body.push_back(pdf::text(
      std::string("These are research associations, not prescriptions: doses, other medicines, "
                  "your health and many other factors decide how you respond. ") +
          kReportDisclaimer,
      kSecondary));
  return panel;
}

// A plain function and not a coroutine: the panel is built before it returns, and buildPanelPdf
// gets the finished blocks. The report is gone once this returns, so blocks and painters must hold
// copies and no references into it.
async::Task<std::string> buildDepressionReportPdf(LegacyReport report, pdf::PageFormat format,
                                                  ReportPdfContext context,
                                                  DepressionPdfOptions options) {
  return buildPanelPdf(depressionReportPanel(report, format, options), format, std::move(context));
}

// The context is moved into the lambda once and copied for each call, so one builder can make
// several PDFs. Options aren't passed, so the print date falls back to its default.
ReportPdfBuilder depressionReportPdfBuilder(ReportPdfContext context) {
  return [context = std::move(context)](LegacyReport report, pdf::PageFormat format) {
    return buildDepressionReportPdf(std::move(report), format, context);
  };
}

std::string depressionPdfFileName(const LegacyReport& report,
                                  std::optional<Clock::time_point> now) {
  return reportPdfFileName("Depression", report, now);
}

}  // namespace ov
