#include "app/legacy_reports/pdf/nutrition_report_pdf.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/legacy_reports/panels/nutrition_advice.h"
#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/legacy_reports/panels/nutrition_texts.h"
#include "app/legacy_reports/pdf/report_pdf_file_name.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "app/legacy_reports/report_disclaimer.h"
#include "pdf/box.h"
#include "pdf/flex.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/text/trim.h"

namespace ov {

using namespace report_pdf;
using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;

namespace {

constexpr const char* kNutritionTitle = nutrition_texts::kTitle;
constexpr const char* kDetoxTitle = "Detoxification & Methylation Panel";
constexpr Color kBadgeGrey = Color::hex(0x90A4AE);
constexpr Color kRedTint = Color::hex(0xFBEAE6);
constexpr Color kPlainBox = Color::hex(0xF5F8F9);

const std::array<Color, 6> kStageColors = {Color::hex(0x2A78D6), Color::hex(0xEB6834),
                                           Color::hex(0x1BAF7A), Color::hex(0xE87BA4),
                                           Color::hex(0x6250D6), Color::hex(0xEDA100)};

Color stageColor(std::optional<int> stage) {
  return stage ? kStageColors[static_cast<std::size_t>(*stage)] : kMidGrey;
}

std::string stageName(std::optional<int> stage) {
  return stage ? std::string(pathwayStages()[static_cast<std::size_t>(*stage)].title)
               : "Other genes";
}

std::vector<std::string> shareGenes(const std::vector<GeneShare>& shares) {
  std::vector<std::string> genes;
  for (const auto& s : shares)
    genes.push_back(s.gene);
  return genes;
}

bool isTwoCopy(const NutriVariant& v) {
  return v.copies() >= 2 && v.finding().zygosity != Zygosity::unfavorableHemi;
}

// Everything the body is drawn from, computed once per build.
struct NutritionData {
  bool detox = false;
  std::vector<NutriCategory> categories;
  std::vector<NutriVariant> variants;
  NutriTotals totals;
  AdviceSummary advice;
  std::vector<BalanceItem> balance;
  std::map<std::string, GeneStatus> statusMap;
  std::vector<std::string> lockedGenes;
  std::optional<Upsell> upsell;
};

NutritionData dataOf(const LegacyReport& report, bool detox) {
  NutritionData d;
  d.detox = detox;
  d.categories = categoriesOf(report);
  for (const auto& c : d.categories)
    d.variants.insert(d.variants.end(), c.variants.begin(), c.variants.end());
  d.totals = totalsOf(report);
  d.advice = adviceOf(d.variants, detox ? AdviceScoring::basic : AdviceScoring::ranked);
  if (!detox)
    d.balance = balanceOf(d.variants);
  d.statusMap = geneStatusMap(d.categories);
  if (detox) {
    for (const auto& stage : pathwayStages()) {
      for (auto gene : stage.genes) {
        const std::string g(gene);
        if (!d.statusMap.contains(g) &&
            std::find(d.lockedGenes.begin(), d.lockedGenes.end(), g) == d.lockedGenes.end())
          d.lockedGenes.push_back(g);
      }
    }
    d.upsell = upsellOf(report);
  }
  return d;
}

// ---- summary card -------------------------------------------------------------------------

BlockPtr summaryCard(const NutritionData& d) {
  const auto v = static_cast<std::int64_t>(d.variants.size());
  const auto g = static_cast<std::int64_t>(distinctGenes(d.variants).size());
  const auto t = static_cast<std::int64_t>(std::count_if(
      d.variants.begin(), d.variants.end(), [](const NutriVariant& x) { return x.copies() >= 2; }));
  const auto c = static_cast<std::int64_t>(d.categories.size());
  const std::string headline =
      v == 0 ? "No variants found in the genes checked"
             : std::to_string(v) + " variants in " + std::to_string(g) + " genes";
  std::string line;
  if (d.totals.checked >= 1) {
    line = std::to_string(d.totals.checked) + " SNPs checked across " + std::to_string(c) +
           " areas: " + std::to_string(t) + " with two copies, " + std::to_string(v - t) +
           " with one, " + std::to_string(d.totals.typical) + " typical";
    if (d.totals.notRead >= 1)
      line += ", " + std::to_string(d.totals.notRead) + " not in your data";
    line += ".";
  } else {
    line = "Variants found across " + std::to_string(c) + " areas.";
  }
  const std::vector<KitSeg> segments{{"Two copies", kRed, t},
                                     {"One copy", kAmber, v - t},
                                     {"Typical", kGreen, d.totals.typical},
                                     {"Not in your data", kLightGrey, d.totals.notRead}};
  Blocks lines{kitReportText(d.detox ? "YOUR DETOX & METHYLATION GENETICS"
                                     : nutrition_texts::kNutritionHeading,
                             kLabel),
               pdf::vspace(4),
               kitReportText(headline, style(17, kDark, true)),
               pdf::vspace(3),
               kitReportText(line, kSecondaryLarge),
               pdf::vspace(10),
               kitBar(segments, 10),
               pdf::vspace(5),
               kitLegend(segments),
               pdf::vspace(10)};
  for (const auto& cat : d.categories) {
    const std::int64_t two = cat.twoCopy();
    const auto listed = static_cast<std::int64_t>(cat.variants.size());
    lines.push_back(pdf::padded(
        {0, 3, 0, 3},
        pdf::column({pdf::row({pdf::flex(kitReportText(cat.title, style(9.5, kDark))),
                               pdf::fixed(kitReportText(std::to_string(cat.variantCount) + " of " +
                                                            std::to_string(cat.checked),
                                                        kSecondary))},
                              8, pdf::MainAlign::start, pdf::CrossAlign::end),
                     pdf::vspace(2),
                     kitBar({{"", kRed, two},
                             {"", kAmber, listed - two},
                             {"", kGreen, cat.typical},
                             {"", kLightGrey, cat.notRead}},
                            6)})));
  }
  return kitCard(pdf::column(std::move(lines)));
}

// ---- advice -------------------------------------------------------------------------------

std::string sourceLine(const AdviceItem& item) {
  const auto genes = item.genes();
  const auto n = genes.size();
  const auto m = item.variants.size();
  std::string line;
  if (n == 1) {
    line = "From " + genes.front();
    if (m >= 2)
      line += " (" + std::to_string(m) + " variants)";
  } else {
    line = std::to_string(n) + " genes";
    if (m > n)
      line += " (" + std::to_string(m) + " variants)";
    line += ": " + joinedTexts(genes, ", ");
  }
  return line;
}

BlockPtr adviceItem(const AdviceItem& item, Color color) {
  pdf::BoxStyle bar;
  bar.width = 3;
  bar.height = 20;
  bar.background = kitShade(color, 0.35 + 0.65 * std::clamp(item.score / 4, 0.0, 1.0));
  std::string source = sourceLine(item);
  if (!item.variants.empty() && std::all_of(item.variants.begin(), item.variants.end(),
                                            [](const NutriVariant& v) { return v.unusual(); }))
    source += " · unusual call only";
  return pdf::padded({2, 0, 0, 4},
                     pdf::row({pdf::fixed(pdf::box(bar)), pdf::fixed(pdf::spacer(7, 0)),
                               pdf::flex(pdf::column({kitReportText(item.text, kBodyBold),
                                                      kitReportText(source, kSecondary)}))}));
}

void twoPerRow(Blocks& out, const std::vector<AdviceItem>& items, Color color) {
  for (std::size_t i = 0; i < items.size(); i += 2) {
    BlockPtr right = i + 1 < items.size() ? adviceItem(items[i + 1], color) : pdf::vspace(0);
    out.push_back(pdf::row({pdf::flex(adviceItem(items[i], color)), pdf::flex(right)}, 10));
  }
}

Blocks adviceBlocks(const NutritionData& d) {
  const AdviceSummary& a = d.advice;
  if (a.encourage.empty() && a.avoid.empty() && a.mixed.empty() && a.lifestyle.empty())
    return {kitReportText(nutrition_texts::kNoSuggestions, kSecondaryLarge)};
  Blocks out;
  if (!a.encourage.empty()) {
    out.push_back(kitSubTitle(nutrition_texts::kConsider, nutrition_texts::kConsiderNote, kGreen));
    twoPerRow(out, a.encourage, kGreen);
  }
  if (!a.avoid.empty()) {
    out.push_back(kitSubTitle(nutrition_texts::kCareful, nutrition_texts::kCarefulNote, kRed));
    twoPerRow(out, a.avoid, kRed);
  }
  if (!a.mixed.empty()) {
    out.push_back(kitSubTitle(nutrition_texts::kMixed, nutrition_texts::kMixedNote, kAmber));
    for (const auto& m : a.mixed) {
      out.push_back(pdf::padded(
          {12, 0, 0, 4},
          pdf::column(
              {kitReportText(m.text, kBodyBold),
               kitReportText("Suggested by " + joinedTexts(distinctGenes(m.encourage), ", ") +
                                 " · limit per " + joinedTexts(distinctGenes(m.avoid), ", "),
                             kSecondary)})));
    }
  }
  if (!a.lifestyle.empty()) {
    out.push_back(kitSubTitle(nutrition_texts::kLifestyle, nutrition_texts::kLifestyleNote, kTeal));
    twoPerRow(out, a.lifestyle, kTeal);
  }
  return out;
}

// ---- pathway ------------------------------------------------------------------------------

BlockPtr chip(const std::string& label, Color color) {
  pdf::BoxStyle pill;
  pill.shrink = true;
  pill.radius = 8;
  pill.padding = {5, 2, 5, 2};
  pill.borders = pdf::Borders::all(0.7, color);
  pill.background = kitShade(color, 0.15);
  return pdf::box(pill, kitReportText(label, style(7.5, kDark)));
}

Blocks pathwayBlocks(const NutritionData& d) {
  std::vector<KitSeg> legend{{nutrition_texts::kVariantFound, kRed, 0},
                             {"Typical", kGreen, 0},
                             {"Not in your data", kLightGrey, 0}};
  if (!d.lockedGenes.empty())
    legend.push_back({"In the full report", kMidGrey, 0});
  Blocks out{pdf::keepWithNext(kitLegend(legend, false)), pdf::keepWithNext(pdf::vspace(6))};
  int n = 0;
  for (const auto& stage : pathwayStages()) {
    Blocks chips;
    for (auto gene : stage.genes) {
      const std::string g(gene);
      if (std::find(d.lockedGenes.begin(), d.lockedGenes.end(), g) != d.lockedGenes.end()) {
        chips.push_back(chip(g + " · full report", kMidGrey));
        continue;
      }
      Color color = kLightGrey;
      if (auto it = d.statusMap.find(g); it != d.statusMap.end()) {
        if (it->second == GeneStatus::variant)
          color = kRed;
        else if (it->second == GeneStatus::typical)
          color = kGreen;
      }
      chips.push_back(chip(g, color));
    }
    pdf::BoxStyle frame;
    frame.background = kWhite;
    frame.borders.left = {3, kStageColors[static_cast<std::size_t>(n)]};
    frame.padding = {10, 6, 10, 7};
    frame.margin.bottom = 6;
    ++n;
    out.push_back(pdf::box(
        frame,
        pdf::column({kitReportText(std::to_string(n) + ". " + std::string(stage.title), kBodyBold),
                     kitReportText(std::string(stage.summary), kSecondary), pdf::vspace(4),
                     pdf::wrap(std::move(chips), 4, 4)})));
  }
  return out;
}

// ---- gene cards ---------------------------------------------------------------------------

BlockPtr circleBadge(const std::string& label, Color color) {
  pdf::BoxStyle circle;
  circle.shape = pdf::BoxShape::circle;
  circle.width = 18;
  circle.height = 18;
  circle.background = color;
  circle.alignY = 0.5;
  return pdf::box(circle, kitReportText(label, style(8, kWhite, true), pdf::TextAlign::center));
}

struct CardBox {
  BlockPtr badge;
  std::string label;
  std::string text;
  bool result = false;
  std::optional<Color> tint;
  bool faded = false;
};

BlockPtr cardBox(const CardBox& b, Color k) {
  std::vector<pdf::FlexChild> head{
      pdf::fixed(b.badge), pdf::fixed(pdf::spacer(6, 0)),
      pdf::flex(kitReportText(b.label, kLabel.withColor(b.faded ? kMidGrey : kGrey)))};
  if (b.result) {
    pdf::BoxStyle pill;
    pill.shrink = true;
    pill.radius = 6;
    pill.background = k;
    pill.padding = {5, 1, 5, 1};
    head.push_back(
        pdf::fixed(pdf::box(pill, kitReportText("YOUR RESULT", style(6.5, kWhite, true)))));
  }
  Blocks content{pdf::row(std::move(head), 0, pdf::MainAlign::start, pdf::CrossAlign::center)};
  if (!b.text.empty()) {
    content.push_back(pdf::vspace(4));
    content.push_back(kitContinuingText(b.text, b.faded ? kBody.withColor(kMidGrey) : kBody));
  }
  pdf::BoxStyle frame;
  frame.background = b.tint.value_or(kPlainBox);
  frame.borders = b.result ? pdf::Borders::all(1.2, k) : pdf::Borders::all(0.6, kHairline);
  frame.radius = 5;
  frame.padding = pdf::Edges::all(7);
  return pdf::box(frame, pdf::column(std::move(content)));
}

BlockPtr pairOf(BlockPtr left, BlockPtr right) {
  auto pair = std::make_shared<pdf::Row>(
      std::vector<pdf::FlexChild>{pdf::flex(std::move(left)), pdf::flex(std::move(right))}, 6,
      pdf::MainAlign::start, pdf::CrossAlign::stretch);
  pair->allowCuts();
  return pair;
}

std::pair<std::string, Color> signalOf(const NutriVariant& v, bool detox) {
  if (v.unusual())
    return {"Unusual call: counts less", kAmber};
  const double w = detox ? v.basicWeight() : v.weight();
  if (w >= 2)
    return {"Strong signal", kRed};
  if (w >= 1.25)
    return {"Moderate signal", kAmber};
  return {"Single signal", kTeal};
}

std::string freqLine(const NutriVariant& v) {
  const auto p = v.genotypeFreqPct();
  if (!p)
    return {};
  const std::string share =
      *p >= 1 ? std::to_string(static_cast<long long>(std::round(*p))) + "%" : "under 1%";
  const std::string suffix = v.common() ? " (common)" : (v.uncommon() ? " (uncommon)" : "");
  return "In gnomAD, about " + share + " of people have this genotype" + suffix + ".";
}

BlockPtr geneCard(const NutriVariant& v, bool detox) {
  const LegacyFinding& f = v.finding();
  const bool two = isTwoCopy(v);
  const Color k = two ? kRed : kAmber;

  std::vector<pdf::FlexChild> header{
      pdf::fixed(kitReportText(v.gene(), style(15, kDeepTeal, true)))};
  if (const std::string variation(text::trim(f.field("variation"))); !variation.empty()) {
    header.push_back(pdf::fixed(pdf::spacer(6, 0)));
    header.push_back(pdf::fixed(kitReportText(variation, kSecondary.withItalic())));
  }
  header.push_back(pdf::flex(pdf::vspace(0)));
  if (v.imputed()) {
    header.push_back(pdf::fixed(kitTag("imputed", kMidGrey)));
    header.push_back(pdf::fixed(pdf::spacer(4, 0)));
  }
  header.push_back(pdf::fixed(kitTag(v.rsid(), kDeepTeal)));

  const std::string expected(text::trim(f.field("expected")));
  const std::string function(text::trim(f.field("geneFunction")));
  const std::string consequences(text::trim(f.field("consequences")));
  const std::string genotype(text::trim(f.genotype));
  Blocks content{
      pdf::row(std::move(header), 0, pdf::MainAlign::start, pdf::CrossAlign::end), pdf::vspace(7),
      pairOf(cardBox(
                 {circleBadge(expected.empty() ? "?" : expected, kBadgeGrey), "ALLELE 1 · EXPECTED",
                  function.empty() ? "" : "What the gene does: " + function},
                 k),
             cardBox({kitTag(genotype.empty() ? "?" : genotype, k, true),
                      "ALLELE 2 · VARIANT (YOUR GENOTYPE)",
                      consequences.empty() ? "" : "What this variant can mean: " + consequences},
                     k)),
      pdf::vspace(6)};

  const bool hemi = f.zygosity == Zygosity::unfavorableHemi;
  CardBox one{circleBadge(hemi ? "1" : "1/2", two ? kBadgeGrey : kAmber),
              hemi ? "HEMIZYGOUS · 1 COPY (ONE X)" : "HETEROZYGOUS · 1 COPY",
              hemi ? "One X chromosome, carrying the variant: the effect is usually like two "
                     "copies."
                   : "One copy of the variant: usually a milder, partial effect.",
              !two,
              two ? std::nullopt : std::optional<Color>(kAmberTint),
              two};
  CardBox both{circleBadge("2/2", two ? kRed : kBadgeGrey),
               "HOMOZYGOUS · 2 COPIES",
               "Two copies of the variant: usually a fuller, more consistent effect.",
               two,
               two ? std::optional<Color>(kRedTint) : std::nullopt,
               !two};
  content.push_back(pairOf(cardBox(one, k), cardBox(both, k)));

  if (!detox) {
    if (const auto line = freqLine(v); !line.empty()) {
      content.push_back(pdf::vspace(5));
      content.push_back(kitReportText(line, kSecondary));
    }
  }
  if (v.unusual()) {
    pdf::BoxStyle warn;
    warn.background = kAmberTint;
    warn.borders = pdf::Borders::all(0.6, kAmber);
    warn.radius = 4;
    warn.padding = pdf::Edges::all(6);
    content.push_back(pdf::vspace(5));
    content.push_back(pdf::box(
        warn,
        kitReportText("Two copies of a very rare allele (under 1% of people in gnomAD). Results "
                      "like this are more often a chip read error than real, so this advice "
                      "counts for less in your summary. A clinical test can confirm it.",
                      kBody)));
  }

  pdf::BoxStyle inset;
  inset.padding = {10, 8, 10, 8};
  Blocks card{pdf::box(inset, pdf::column(std::move(content)))};
  const std::string encourage(text::trim(f.field("encourage")));
  const std::string avoid(text::trim(f.field("avoid")));
  if (!encourage.empty() || !avoid.empty()) {
    const auto [signal, signalColor] = signalOf(v, detox);
    Blocks note{pdf::row({pdf::fixed(kitReportText("ORVANTA NOTE", kLabel.withColor(kDark))),
                          pdf::fixed(pdf::spacer(8, 0)), pdf::fixed(kitTag(signal, signalColor))},
                         0, pdf::MainAlign::start, pdf::CrossAlign::center),
                pdf::vspace(4)};
    if (!encourage.empty())
      note.push_back(kitRich("Consider: ", encourage));
    if (!avoid.empty())
      note.push_back(kitRich("Be careful with: ", avoid));
    pdf::BoxStyle panel;
    panel.background = kPanel;
    panel.padding = {10, 6, 10, 7};
    card.push_back(pdf::box(panel, pdf::column(std::move(note))));
  }
  pdf::BoxStyle frame;
  frame.background = kWhite;
  frame.borders.top = {0.6, kHairline};
  frame.borders.right = {0.6, kHairline};
  frame.borders.bottom = {0.6, kHairline};
  frame.borders.left = {3, k};
  frame.margin.bottom = 8;
  // Moves whole to the next page; only a card taller than a page is cut, between its parts.
  return pdf::wholeWhenItFits(pdf::box(frame, pdf::column(std::move(card))));
}

Blocks categoryBlocks(const NutritionData& d) {
  Blocks out;
  for (const auto& c : d.categories) {
    std::string counts = std::to_string(c.variantCount) + " variant" +
                         (c.variantCount == 1 ? "" : "s") + " · " + std::to_string(c.typical) +
                         " typical";
    if (c.notRead >= 1)
      counts += " · " + std::to_string(c.notRead) + " not in your data";
    counts += " (of " + std::to_string(c.checked) + ")";
    BlockPtr heading =
        pdf::padded({0, 10, 0, 6}, pdf::column({kitReportText(c.title, style(13, kDark, true)),
                                                kitReportText(counts, kSecondary)}));
    if (c.variants.empty()) {
      out.push_back(pdf::keepTogether(
          {heading, kitReportText("No variants found in this area.", kSecondaryLarge)}));
    } else {
      // The heading never stays behind at the foot of a page without its first card.
      out.push_back(pdf::keepWithNext(heading));
      for (const auto& variant : c.variants)
        out.push_back(geneCard(variant, d.detox));
    }
    std::vector<std::string> typical;
    for (const auto& g : c.genes) {
      if (g.status == GeneStatus::typical)
        typical.push_back(g.gene);
    }
    if (!typical.empty()) {
      out.push_back(pdf::padded(
          {0, 0, 0, 4}, kitReportText("Typical in: " + joinedTexts(typical, ", "), kSecondary)));
    }
  }
  return out;
}

// ---- full-report card (detox) -----------------------------------------------------------

Blocks upsellBlocks(const NutritionData& d, const std::string& siteLabel) {
  if (!d.upsell)
    return {};
  const Upsell& u = *d.upsell;
  const std::string headline = u.extraVariants >= 4
                                   ? "For you, the " + std::string(kNutritionTitle) + " finds " +
                                         std::to_string(u.extraVariants) + " more variants in " +
                                         std::to_string(u.extraVariantGenes) + " more genes"
                                   : "The " + std::string(kNutritionTitle) + " checks " +
                                         std::to_string(u.extraChecked) + " more SNPs in " +
                                         std::to_string(u.extraGenes) + " more genes";
  std::string body =
      std::to_string(u.fullChecked) + " SNPs in " + std::to_string(u.fullGenes) + " genes";
  if (!d.lockedGenes.empty()) {
    body += ", including the " + std::to_string(d.lockedGenes.size()) +
            " genes marked \"full report\" in the pathway";
  }
  body +=
      ", plus neurotransmitter, hormone, heart and digestion genes, with supplement and food "
      "suggestions across all of them. Available in the Orvanta app and at " +
      siteLabel + ".";
  return {pdf::vspace(12),
          kitCard(pdf::column({kitReportText("SEE YOUR FULL PICTURE", kLabel), pdf::vspace(4),
                               kitReportText(headline, style(13, kDark, true)), pdf::vspace(3),
                               kitReportText(body, kSecondaryLarge)}))};
}

// ---- balance (nutrition) ----------------------------------------------------------------

BlockPtr balanceHalf(const std::vector<GeneShare>& shares, double scale, bool left) {
  std::vector<pdf::FlexChild> segments;
  long total = 0;
  for (const auto& s : shares) {
    const long weight = std::clamp(std::lround(s.vote / scale * 1000), 4L, 1000L);
    total += weight;
    pdf::BoxStyle seg;
    seg.height = 9;
    seg.margin = {0.5, 0, 0.5, 0};
    seg.background = stageColor(pathwayStageOf(s.gene));
    segments.push_back(pdf::flex(pdf::box(seg), static_cast<double>(weight)));
  }
  std::vector<pdf::FlexChild> items;
  const long rest = 1000 - total;
  if (left) {
    if (rest > 0)
      items.push_back(pdf::flex(pdf::vspace(9), static_cast<double>(rest)));
    items.insert(items.end(), segments.rbegin(), segments.rend());
  } else {
    items = segments;
    if (rest > 0)
      items.push_back(pdf::flex(pdf::vspace(9), static_cast<double>(rest)));
  }
  return pdf::row(std::move(items));
}

struct TierText {
  const char* title;
  const char* note;
};

TierText tierText(SignalTier tier) {
  switch (tier) {
    case SignalTier::strong:
      return {"Strong", "3 or more of your genes, or 2 including a two-copy variant"};
    case SignalTier::moderate:
      return {"Moderate", "2 of your genes, or one gene with two copies"};
    case SignalTier::single:
      return {"Single signal", "One gene, one copy"};
    case SignalTier::mixed:
      break;
  }
  return {"Mixed signals", "Some of your genes point each way"};
}

Blocks balanceBlocks(const NutritionData& d) {
  if (d.balance.empty())
    return {kitReportText(nutrition_texts::kNoSuggestions, kSecondaryLarge)};
  double scale = 1;
  for (const auto& item : d.balance)
    scale = std::max(scale, item.size());

  std::vector<std::optional<int>> stages;
  for (const auto& item : d.balance) {
    for (const auto* side : {&item.take, &item.limit}) {
      for (const auto& s : *side) {
        const auto stage = pathwayStageOf(s.gene);
        if (std::find(stages.begin(), stages.end(), stage) == stages.end())
          stages.push_back(stage);
      }
    }
  }
  std::vector<KitSeg> legend;
  for (const auto& stage : stages)
    legend.push_back({stageName(stage), stageColor(stage), 0});
  // The legend and the axis stay with the first bar.
  Blocks out{pdf::keepWithNext(kitLegend(legend, false)), pdf::keepWithNext(pdf::vspace(6))};

  out.push_back(pdf::keepWithNext(pdf::row(
      {pdf::fixed(pdf::spacer(156, 0)),
       pdf::flex(kitReportText("< be careful with   ", kSecondary, pdf::TextAlign::right)),
       pdf::fixed(pdf::spacer(0.8, 0)), pdf::flex(kitReportText("   consider >", kSecondary))})));

  std::optional<SignalTier> previous;
  for (const auto& item : d.balance) {
    if (!previous || *previous != item.tier()) {
      const TierText t = tierText(item.tier());
      out.push_back(kitSubTitle(t.title, t.note, kTeal));
      previous = item.tier();
    }
    std::vector<std::string> parts;
    if (!item.take.empty())
      parts.push_back("for: " + joinedTexts(shareGenes(item.take), ", "));
    if (!item.limit.empty())
      parts.push_back("against: " + joinedTexts(shareGenes(item.limit), ", "));
    pdf::BoxStyle label;
    label.width = 150;
    pdf::BoxStyle centre;
    centre.width = 0.8;
    centre.height = 14;
    centre.background = kGrey;
    out.push_back(pdf::padded(
        {0, 0, 0, 3},
        pdf::row({pdf::fixed(pdf::box(
                      label, pdf::column({kitReportText(item.text, style(8.5, kDark, true)),
                                          kitReportText(joinedTexts(parts, " · "), kSmallPrint)}))),
                  pdf::fixed(pdf::spacer(6, 0)), pdf::flex(balanceHalf(item.limit, scale, true)),
                  pdf::fixed(pdf::box(centre)), pdf::flex(balanceHalf(item.take, scale, false))},
                 0, pdf::MainAlign::start, pdf::CrossAlign::center)));
  }
  return out;
}

void append(Blocks& to, Blocks more) {
  for (auto& b : more)
    to.push_back(std::move(b));
}

}  // namespace

PanelPdf nutritionReportPanel(const LegacyReport& report, const std::string& siteLabel,
                              const NutritionPdfOptions& options) {
  const NutritionData d = dataOf(report, options.detox);
  PanelPdf panel =
      panelPdfOf(report, options.detox ? kDetoxTitle : kNutritionTitle, options.printedAt);

  Blocks& body = panel.body;
  body.push_back(summaryCard(d));
  body.push_back(kitSectionTitle(
      "What your variants point to",
      options.detox
          ? "Every variant's suggestions merged and ranked: two copies count double, unusual "
            "calls count a quarter. Discuss changes with your doctor, especially if you take "
            "medication."
          : "Every variant's suggestions merged and ranked by how many of your genes point to "
            "them. Within a gene, two copies count double and extra variants add a little; "
            "uncommon genotypes count a little more, very common ones a little less, and "
            "unusual calls a quarter. Discuss changes with your doctor, especially if you take "
            "medication."));
  append(body, adviceBlocks(d));
  body.push_back(kitSectionTitle(
      "Detox & methylation pathway",
      "Where your genes sit in the steps your body uses to clear toxins, hormones and drugs."));
  append(body, pathwayBlocks(d));
  if (!options.detox)
    append(body, options.patternSection);
  body.push_back(kitSectionTitle(
      "By area", "Each variant with what the gene does, what was found and what it points to."));
  append(body, categoryBlocks(d));
  if (options.detox) {
    append(body, upsellBlocks(d, siteLabel));
  } else {
    body.push_back(kitSectionTitle(
        "Balance",
        "One bar per supplement or food. Right of centre: your genes suggest it. Left: your genes "
        "suggest limiting it. Each segment is one gene, coloured by its step in the detox "
        "pathway; longer means more of your genes, two copies or rarer genotypes."));
    append(body, balanceBlocks(d));
  }
  if (!report.references().empty())
    append(body, kitReferences(report.references()));
  body.push_back(pdf::vspace(14));
  body.push_back(
      kitReportText(std::string("Genes are one input among many: diet, medication, health "
                                "conditions and lab results matter more for most "
                                "decisions. ") +
                        kReportDisclaimer,
                    kSecondary));
  return panel;
}

async::Task<std::string> buildNutritionReportPdf(LegacyReport report, pdf::PageFormat format,
                                                 ReportPdfContext context,
                                                 NutritionPdfOptions options) {
  PanelPdf panel = nutritionReportPanel(report, context.siteLabel, options);
  return buildPanelPdf(std::move(panel), format, std::move(context));
}

ReportPdfBuilder nutritionReportPdfBuilder(ReportPdfContext context) {
  return [context = std::move(context)](LegacyReport report, pdf::PageFormat format) {
    return buildNutritionReportPdf(std::move(report), format, context);
  };
}

ReportPdfBuilder detoxReportPdfBuilder(ReportPdfContext context) {
  return [context = std::move(context)](LegacyReport report, pdf::PageFormat format) {
    return buildNutritionReportPdf(std::move(report), format, context, {.detox = true});
  };
}

std::string nutritionPdfFileName(const LegacyReport& report, std::optional<Clock::time_point> now) {
  return reportPdfFileName("Nutrition", report, now);
}

std::string detoxPdfFileName(const LegacyReport& report, std::optional<Clock::time_point> now) {
  return reportPdfFileName("Detox", report, now);
}

}  // namespace ov
