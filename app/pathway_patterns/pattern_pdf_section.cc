/*
 * Builds the pathway pattern section of the nutrition PDF and joins it to the report's builder.
 * Loading comes first: the reference and the customer's effects are awaited with a time limit and
 * combined with the report into a result. That result is laid out as a card with text, diagram and
 * legend, and a second card with suggestions if there are any. If loading gives nothing, the
 * report is built without the section, so a failure here does not stop the PDF.
 */
#include "app/pathway_patterns/pattern_pdf_section.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/legacy_reports/pdf/nutrition_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_kit.h"
#include "app/legacy_reports/pdf/report_pdf_style.h"
#include "app/pathway_patterns/detox_pattern_insight.h"
#include "app/pathway_patterns/detox_pattern_layout.h"
#include "pdf/box.h"
#include "pdf/drawing.h"
#include "pdf/flex.h"
#include "pdf/text_block.h"
#include "pdf/wrap.h"
#include "platform/async/completer.h"
#include "platform/async/errors.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/sleep.h"
#include "platform/async/task_scope.h"
#include "platform/log/log.h"

namespace ov {
namespace {

using pdf::BlockPtr;
using pdf::Blocks;
using pdf::Color;
using report_pdf::kAmber;
using report_pdf::kDark;
using report_pdf::kGreen;
using report_pdf::kGrey;
using report_pdf::kHairline;
using report_pdf::kRed;
using report_pdf::kTeal;
using report_pdf::kWhite;
using report_pdf::style;

const pdf::TextStyle kH = style(10.5, kDark, true);
const pdf::TextStyle kTitle = style(12, kDark, true);
const pdf::TextStyle kMain = style(9.5, kDark);
const pdf::TextStyle kMainBold = style(9.5, kDark, true);
const pdf::TextStyle kNote = style(8.5, kGrey);
const pdf::TextStyle kNoteBold = style(8.5, kGrey, true);
const ArrowSizes kPdfArrows{2, 9, 4};

// What a waited-for step gave.
template <class T>
struct Outcome {
  // Each finished outcome has one of three forms: a value, an error or the timeout mark. The
  // reader tests the last two before it takes the value.
  std::optional<T> value;
  std::exception_ptr error;
  bool timedOut = false;
};

// `task`'s result, or TimeoutError after `timeout`; the task is left to its own owner then.
template <class T>
async::Task<T> waitAtMost(async::Task<T> task, std::chrono::milliseconds timeout,
                          std::string what) {
  using Shared = std::shared_ptr<Outcome<T>>;
  // The work and a timer run side by side in one scope and report through the same completer, so
  // the wait below needs to watch only one thing.
  async::Completer<Shared> done;
  async::TaskScope scope("Pathway pattern for PDF");
  // The lambda captures nothing and takes all it needs as parameters. Those are kept in the
  // coroutine's frame, whereas captures would vanish with the temporary lambda at the end of this
  // statement.
  scope.spawn([](async::Task<T> work, async::Completer<Shared> done) -> async::Task<void> {
    auto outcome = std::make_shared<Outcome<T>>();
    try {
      outcome->value.emplace(co_await work);
    } catch (...) {
      // A cancellation must not be stored as an ordinary error, so it is let through before the
      // exception is recorded.
      async::rethrowIfCancelled();
      outcome->error = std::current_exception();
    }
    done.complete(outcome);
  }(std::move(task), done));
  scope.spawn(
      [](std::chrono::milliseconds timeout, async::Completer<Shared> done) -> async::Task<void> {
        auto pause = async::sleepFor(timeout);
        co_await pause;
        auto outcome = std::make_shared<Outcome<T>>();
        outcome->timedOut = true;
        done.complete(outcome);
      }(timeout, done));
  auto waiting = done.wait();
  const Shared outcome = co_await waiting;
  // The division drops fractions in the message: 2500 ms reads as 2 s.
  if (outcome->timedOut)
    throw async::TimeoutError("timed out after " + std::to_string(timeout.count() / 1000) +
                              " s waiting for the " + what);
  // Raises the stored error here, so the caller sees the exception of the work itself.
  if (outcome->error)
    std::rethrow_exception(outcome->error);
  co_return std::move(*outcome->value);
}

// One row of the card: red bar, title with an optional description, and the score at the right.
// Only the middle column is flexible, so long texts wrap there while the bar and the score keep
// their widths.
BlockPtr patternRow(const std::string& title, const std::string& description, double value) {
  pdf::BoxStyle bar;
  bar.background = kRed;
  bar.width = 3;
  bar.height = 18;
  Blocks middle{pdf::text(title, kMainBold)};
  if (!description.empty())
    middle.push_back(pdf::text(description, kNote));
  return pdf::padded(
      {0, 0, 0, 4},
      pdf::row({pdf::fixed(pdf::box(bar)), pdf::fixed(pdf::spacer(6, 0)),
                pdf::flex(pdf::column(std::move(middle))),
                pdf::fixed(pdf::text("more loaded than\n" + pctText(value) + " of Orvanta users",
                                     kNote, pdf::TextAlign::right))}));
}

BlockPtr focusRow(const FocusItem& item) {
  return pdf::padded({14, 0, 0, 3}, pdf::column({pdf::text(item.item.text, kMainBold),
                                                 pdf::text(focusMetaText(item), kNote)}));
}

BlockPtr legend() {
  const auto nodeSample = [](Color fill, Color border) {
    return pdf::drawing(11, 7, [fill, border](pdf::Canvas& canvas, pdf::Size) {
      // The inset of 0.3 is half the border's width, so the outline ends exactly at the edge of
      // the 11 by 7 sample: 0.3 + 10.4 + 0.3 = 11.
      const auto path = pdf::Path::roundedRect({0.3, 0.3, 10.4, 6.4}, 2);
      canvas.fill(path, fill);
      canvas.stroke(path, border, {0.6});
    });
  };
  const auto lineSample = [](Color colour, double thickness) {
    return pdf::drawing(13, 7, [colour, thickness](pdf::Canvas& canvas, pdf::Size) {
      // Centred in the height of 7: a thickness of 2.4 runs from 2.3 to 4.7.
      canvas.fill(pdf::Path::rect({0, (7 - thickness) / 2, 13, thickness}), colour);
    });
  };
  const auto item = [](BlockPtr sample, const std::string& label) {
    return pdf::row({pdf::fixed(std::move(sample)), pdf::fixed(pdf::spacer(4, 0)),
                     pdf::fixed(pdf::text(label, kNote))},
                    0, pdf::MainAlign::start, pdf::CrossAlign::center);
  };
  // The labels are those of the on-screen legend, and the samples use the line widths that
  // patternPdfDiagram draws for a flagged, a half-loaded and a flat link in reduced or equal form,
  // so a change of look there belongs here too.
  return pdf::wrap({item(nodeSample(kitShade(kRed, 0.22), kRed), "Changed by your variants"),
                    item(nodeSample(kWhite, kGrey), "Typical"),
                    item(lineSample(kRed, 2.4), "Your flagged pattern"),
                    item(lineSample(kAmber, 1.8), "More loaded than most"),
                    item(lineSample(kHairline, 1.2), "Not loaded")},
                   10, 4);
}

}  // namespace

namespace pattern_pdf {

double height(double width, const std::string& area) {
  // A width of 500 gives 250, or 160 for kMetalsArea; a width of 1000 is held at 300.
  return std::clamp((area == kMetalsArea ? 0.32 : 0.5) * width, 120.0, 300.0);
}

double boxWidth(const std::string& gene) {
  // Estimated from the number of characters, not measured: five letters give 24.5 + 9 = 33.5.
  return 4.9 * static_cast<double>(gene.size()) + 9;
}

}  // namespace pattern_pdf

// Gives nothing for an empty custID, a sample report, a customer without effects, or a load that
// fails or takes too long. The caller treats all of these alike and leaves the section out.
async::Task<std::optional<PatternPdfData>> loadPatternForPdf(LegacyReport report,
                                                             std::string custID,
                                                             PathwayPatternServices& services,
                                                             std::chrono::milliseconds timeout) {
  if (custID.empty() || report.isSample())
    co_return std::nullopt;
  try {
    // The two loads run one after the other, each with the full timeout, so the wait can last
    // twice that long. If the reference fails, the effects are not asked for.
    auto referenceLoad =
        waitAtMost(services.reference.loadPatternReference(), timeout, "pathway reference");
    const auto reference = co_await referenceLoad;
    auto effectsLoad = waitAtMost(services.effects.forCustomer(custID), timeout, "pathway effects");
    const auto effects = co_await effectsLoad;
    if (effects->empty())
      co_return std::nullopt;
    auto result = std::make_shared<const PatternResult>(patternOf(*reference, *effects, report));
    co_return PatternPdfData{reference, std::move(result)};
  } catch (const std::exception& error) {
    // A cancelled export has to end here; without this line it would be logged as a failure and go
    // on without the pattern.
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Pathway pattern for PDF failed: ") + error.what());
  }
  co_return std::nullopt;
}

// Makes the gene boxes as placed blocks and leaves the links to a painter that draws on the
// canvas. Both use the same centre function and box widths, so the arrows meet the boxes.
BlockPtr patternPdfDiagram(const PatternPdfData& data, const std::string& area, double width) {
  const double w = width;
  const double h = pattern_pdf::height(w, area);
  const auto& layout = kDiagramLayout(area);
  // Captures the sizes by value, because a copy of this function goes into the painter. At width
  // 400, x = 0.5 gives 170 + 30 = 200.
  const auto centre = [w, h](const LayoutNode& node) {
    return DiagramPoint{node.x * (w - 60) + 30, node.y * (h - 20) + 10};
  };
  const OrderedSet patternGenes = data.result->patternGenes();
  std::vector<pdf::Drawing::Placed> boxes;
  for (const auto& node : layout) {
    const std::string gene(node.gene);
    const double load = data.result->load(gene);
    const bool inPattern = patternGenes.contains(gene);
    pdf::BoxStyle box;
    box.width = pattern_pdf::boxWidth(gene);
    box.height = 14;
    box.radius = 3;
    box.alignX = 0.5;
    box.alignY = 0.5;
    // The same scale as on screen: a load of 2 gives a share of 0.36, and no share goes above 0.5.
    // The tint is mixed by kitShade.
    box.background = load > 0 ? kitShade(kRed, std::clamp(0.12 + 0.12 * load, 0.12, 0.5)) : kWhite;
    box.borders = pdf::Borders::all(inPattern ? 1.4 : 0.6, load > 0 ? kRed : kitShade(kGrey, 0.6));
    const DiagramPoint c = centre(node);
    boxes.push_back(
        {{c.x - *box.width / 2, c.y - 7},
         pdf::box(box, pdf::text(gene, style(7, kDark, inPattern), pdf::TextAlign::center)),
         *box.width});
  }
  auto edges = diagramEdges(*data.reference, *data.result, area);
  // The painter is handed on and can run after this function has returned, so it holds the edges,
  // the layout and the centre function by value.
  auto painter = [edges = std::move(edges), layout, centre](pdf::Canvas& canvas, pdf::Size) {
    const auto find = [&](const std::string& gene) {
      // The result is used without a test for the end, so each gene of an edge has to be a node of
      // this area's layout.
      return *std::find_if(layout.begin(), layout.end(),
                           [&](const LayoutNode& n) { return n.gene == gene; });
    };
    for (const auto& drawn : edges) {
      // These starting values are the look of a link that is neither flagged nor loaded.
      Color colour = kHairline;
      double lineWidth = 0.7;
      // Tested first, so a flagged link is red and thick whatever its pct is.
      if (drawn.flagged) {
        colour = kRed;
        lineWidth = 2.4;
      } else if (drawn.pct >= 0.5) {
        // Rescales the upper half: a pct of 0.75 gives e = 0.5, a share of 0.675 and a line width
        // of 1.8.
        const double e = (drawn.pct - 0.5) / 0.5;
        colour = kitShade(kAmber, std::clamp(0.35 + 0.65 * e, 0.0, 1.0));
        lineWidth = 1.2 + 1.2 * e;
      } else if (drawn.pct > 0) {
        colour = kitShade(kGrey, 0.45);
        lineWidth = 0.9;
      }
      const LayoutNode u = find(drawn.edge->u);
      const LayoutNode v = find(drawn.edge->v);
      const ArrowShape arrow =
          arrowShape(centre(u), centre(v), pattern_pdf::boxWidth(drawn.edge->u) / 2,
                     pattern_pdf::boxWidth(drawn.edge->v) / 2, lineWidth, kPdfArrows);
      canvas.stroke(pdf::Path::line({arrow.start.x, arrow.start.y}, {arrow.end.x, arrow.end.y}),
                    colour, {lineWidth, pdf::LineCap::round});
      if (arrow.head) {
        const auto& p = *arrow.head;
        pdf::Path head;
        head.moveTo({p[0].x, p[0].y}).lineTo({p[1].x, p[1].y}).lineTo({p[2].x, p[2].y}).close();
        canvas.fill(head, colour);
      }
    }
  };
  return pdf::drawing(w, h, std::move(painter), std::move(boxes));
}

// Lays out the section from a result that is already computed. The first card has two forms, one
// for a result with an area and one without, and both end in the same diagram and legend.
Blocks patternPdfSection(const PatternPdfData& data, const std::vector<NutriVariant>& variants,
                         double width) {
  const PatternResult& result = *data.result;
  const PatternFocus focus = focusOf(result, variants);
  Blocks out;
  out.push_back(kitSectionTitle("Your pathway pattern",
                                "Whether your variants stack up along one route of linked steps, "
                                "compared with other Orvanta users, and which of your suggestions "
                                "that route points to."));
  Blocks card;
  if (result.area) {
    const std::string& area = *result.area;
    card.push_back(pdf::text(area, kTitle));
    card.push_back(pdf::vspace(6));
    card.push_back(pdf::text("Overview", kH));
    card.push_back(pdf::vspace(2));
    // An area without an insight gives null, and the card then goes on without that text.
    if (const AreaInsight* insight = kAreaInsight(area))
      card.push_back(pdf::text(std::string(insight->text), kMain));
    card.push_back(pdf::vspace(4));
    card.push_back(pdf::richText({{"In your results, ", kMain, {}},
                                  {patternGeneList(result, variants), kMainBold, {}},
                                  {kPatternSentenceTail, kMain, {}}}));
    card.push_back(pdf::vspace(6));
    // Remembers whether a row with a score was added, because the note on a simulated reference
    // only makes sense below such numbers.
    bool percentiles = false;
    for (const auto& loop : result.areaLoops) {
      card.push_back(patternRow(loop.name(), joinedTexts(loop.genes, ", "), loop.score));
      percentiles = true;
    }
    for (const auto& link : areaLinkRows(result)) {
      // A link without a note gets an empty description, which patternRow leaves out.
      const std::string* label = kLinkNotes(link.key());
      card.push_back(
          patternRow(link.u + " to " + link.v, label ? *label : std::string(), link.pct));
      percentiles = true;
    }
    if (percentiles && data.reference->simulated())
      card.push_back(pdf::text(kSimulatedReferenceNote, kNote));
    if (const std::string also = alsoFlaggedText(result); !also.empty())
      card.push_back(pdf::text(also, kNote));
  } else {
    card.push_back(pdf::text("No step stands out", kTitle));
    card.push_back(pdf::vspace(3));
    const auto loop = result.strongestLoop();
    // Naming a route needs both a strongest loop and at least one suggestion; otherwise the
    // general text stands alone.
    if (!loop || focus.isEmpty()) {
      card.push_back(pdf::text(kNoPatternText, kMain));
    } else {
      card.push_back(
          pdf::richText({{kNoPatternLead, kMain, {}},
                         {loopRouteName(*loop), kMainBold, {}},
                         {", through " + loopLoadedGenes(result, *loop) + ".", kMain, {}}}));
    }
  }
  card.push_back(pdf::vspace(8));
  // The diagram is drawn in both forms of the card, so its area is not read from result.area,
  // which is empty in the second.
  const std::string area = defaultDiagramArea(*data.reference, result);
  // The area's name is needed above the diagram only when it is one of several.
  if (data.reference->shownAreas.size() >= 2)
    card.push_back(pdf::text(area, kNoteBold));
  card.push_back(patternPdfDiagram(data, area, width - 24));
  card.push_back(pdf::vspace(4));
  card.push_back(legend());
  out.push_back(kitCard(pdf::column(std::move(card))));

  // The second card is left out when there is nothing to suggest. Within it, each list brings its
  // own heading, so an empty list leaves no bare title.
  if (!focus.isEmpty()) {
    Blocks focusCard{pdf::text("What to focus on from your report", kH), pdf::vspace(2),
                     pdf::text(focusIntroText(result), kMain)};
    if (!focus.consider.empty()) {
      focusCard.push_back(kitSubTitle("Consider", "", kGreen));
      for (const auto& item : focus.consider)
        focusCard.push_back(focusRow(item));
    }
    if (!focus.careful.empty()) {
      focusCard.push_back(kitSubTitle("Be careful with", "", kRed));
      for (const auto& item : focus.careful)
        focusCard.push_back(focusRow(item));
    }
    if (!focus.mixed.empty()) {
      focusCard.push_back(kitSubTitle("Mixed signals within your pattern", "", kAmber));
      for (const auto& mixed : focus.mixed)
        focusCard.push_back(pdf::padded({14, 0, 0, 0}, pdf::text(mixedSignalText(mixed), kMain)));
    }
    if (!focus.lifestyle.empty()) {
      focusCard.push_back(kitSubTitle("Lifestyle", "", kTeal));
      for (const auto& item : focus.lifestyle)
        focusCard.push_back(pdf::padded({14, 0, 0, 0}, pdf::text(item.text, kMain)));
    }
    focusCard.push_back(pdf::vspace(3));
    focusCard.push_back(
        pdf::text("Discuss changes with your doctor, especially if you take medication.", kNote));
    out.push_back(pdf::vspace(8));
    out.push_back(kitCard(pdf::column(std::move(focusCard))));
  }
  out.push_back(pdf::vspace(6));
  // Added last and in every case, so the explanation also follows a result without a pattern.
  out.push_back(pdf::text(kHowItWorksText, kNote));
  return out;
}

namespace {

// A coroutine of its own, so that what it uses after waiting lives in its frame, not in the
// builder that started it.
async::Task<std::string> nutritionPatternPdf(LegacyReport report, pdf::PageFormat format,
                                             ReportPdfContext context,
                                             PathwayPatternServices& services, std::string custID) {
  // The report is passed as a copy, because it is needed again below for the variants and for the
  // PDF itself.
  auto loading = loadPatternForPdf(report, std::move(custID), services);
  const std::optional<PatternPdfData> data = co_await loading;
  NutritionPdfOptions options;
  // The section has to be made before the report is moved into the builder. On a page 595 wide it
  // gets 523, which leaves the diagram 499 wide and, outside kMetalsArea, 249.5 high.
  if (data)
    options.patternSection = patternPdfSection(*data, variantsOf(report), format.width - 72);
  auto building =
      buildNutritionReportPdf(std::move(report), format, std::move(context), std::move(options));
  // Awaiting here, not handing the task on, keeps data and the rest of this frame alive until the
  // PDF is built.
  co_return co_await building;
}

}  // namespace

// The returned builder keeps its own context and custID and copies them into each run, so it can
// be called more than once. The services are held by reference and have to outlive the builder and
// the runs it starts.
ReportPdfBuilder nutritionPatternPdfBuilder(ReportPdfContext context,
                                            PathwayPatternServices& services, std::string custID) {
  return [context = std::move(context), &services, custID = std::move(custID)](
             LegacyReport report, pdf::PageFormat format) {
    return nutritionPatternPdf(std::move(report), format, context, services, custID);
  };
}

}  // namespace ov
