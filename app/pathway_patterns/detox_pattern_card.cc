/*
 * Builds the card that explains a customer's detox pathway pattern as one vertical column of
 * labels, rows and a diagram. The constructor stores the shared reference and result, then build
 * fills the column once from top to bottom; nothing is refreshed afterwards. The wording, the row
 * selection and the suggestions come from the insight helpers such as focusOf and areaLinkRows,
 * while this code decides which parts appear. A result with an area gets an explanation and
 * percentile rows, a result without one gets a short statement, and both get the diagram and the
 * closing note.
 */
#include "app/pathway_patterns/detox_pattern_card.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <set>

#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/pathway_patterns/pathway_pattern_diagram.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/label_wrap.h"

namespace ov {
namespace {

// Colours are written as alpha, red, green, blue for Rgba::fromArgb, so the leading FF makes them
// opaque.
constexpr std::uint32_t kGreen = 0xFF1F8A70;
constexpr std::uint32_t kAmber = 0xFFD9A21B;
constexpr std::uint32_t kRed = 0xFFD2553F;
constexpr std::uint32_t kTeal = 0xFF008080;
const ReportTextStyle kMain13{.size = 13};
const ReportTextStyle kGrey12{.size = 12, .color = report_colors::slate};

// Needed for plain text that goes into a markup string: a bare ampersand or less-than sign would
// make Pango reject the whole string.
std::string escape(const std::string& text) {
  return Glib::Markup::escape_text(text);
}

// Expects valid Pango markup, so callers must escape the variable parts themselves. The label is
// created empty for its style and then filled, because reportLabel is given plain text elsewhere.
Gtk::Label& markupLabel(const std::string& markup, const ReportTextStyle& style) {
  Gtk::Label& label = reportLabel("", style);
  label.set_markup(markup);
  ui::wrapCheaply(label);
  return label;
}

// Aligned to the top so that the icon stays beside the first line when the text next to it wraps.
Gtk::Widget& icon(const std::string& name, int size, std::uint32_t argb) {
  auto* image = Gtk::manage(new ui::Icon(name, size, ui::Rgba::fromArgb(argb)));
  image->set_valign(Gtk::ALIGN_START);
  return *image;
}

// One loaded loop or link with its percentile at the right.
Gtk::Widget& patternRow(const std::string& iconName, const std::string& title,
                        const std::string& detail, double pct) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  row->set_name("pattern-row");
  row->set_margin_bottom(6);
  row->pack_start(icon(iconName, 16, kRed), Gtk::PACK_SHRINK);
  auto* texts = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  texts->pack_start(reportLabel(title, {.size = 13, .weight = 600}), Gtk::PACK_SHRINK);
  // A link without a note has an empty detail; skipping the label avoids a blank line and its
  // spacing.
  if (!detail.empty())
    texts->pack_start(reportLabel(detail, kGrey12), Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Label& share =
      reportLabel("more loaded than\n" + pctText(pct) + " of Orvanta users", kGrey12);
  share.set_justify(Gtk::JUSTIFY_RIGHT);
  share.set_xalign(1);
  // Wrapping is off so that the explicit line break alone splits the text; the column on the left
  // gives way and wraps instead.
  share.set_line_wrap(false);
  row->pack_end(share, Gtk::PACK_SHRINK);
  return *row;
}

Gtk::Widget& subHeading(const std::string& iconName, std::uint32_t argb, const std::string& text) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  row->set_margin_top(6);
  row->set_margin_bottom(4);
  row->pack_start(icon(iconName, 18, argb), Gtk::PACK_SHRINK);
  row->pack_start(reportLabel(text, {.size = 14, .weight = 600}), Gtk::PACK_SHRINK);
  return *row;
}

// One suggestion with its source line below. The left margin of 26 equals the 18 pixel icon plus
// the spacing of 8 in subHeading, so the text lines up under the heading's text.
Gtk::Widget& focusRow(const FocusItem& item) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  column->set_margin_start(26);
  column->set_margin_bottom(6);
  column->set_name("pattern-focus-item");
  auto* first = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  first->pack_start(reportLabel(item.item.text, {.size = 14, .weight = 600}), Gtk::PACK_SHRINK);
  if (item.inArea) {
    Gtk::Widget& bolt = icon("bolt", 15, kTeal);
    // The icon carries no text, so screen readers get the same words that focusMetaText shows for
    // this flag.
    bolt.get_accessible()->set_name("runs these steps");
    first->pack_start(bolt, Gtk::PACK_SHRINK);
  }
  column->pack_start(*first, Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(focusMetaText(item), kGrey12), Gtk::PACK_SHRINK);
  return *column;
}

}  // namespace

// Creates the column first and delegates, because the same box is needed twice: by the ReportCard
// base and by build.
DetoxPatternCard::DetoxPatternCard(std::shared_ptr<const PatternReference> reference,
                                   std::shared_ptr<const PatternResult> result,
                                   std::vector<NutriVariant> variants, GeneTap onGeneTap)
    : DetoxPatternCard(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0)),
                       std::move(reference), std::move(result), std::move(variants),
                       std::move(onGeneTap)) {}

// build runs in the body, after the members are set, since it reads reference_, result_ and
// onGeneTap_ again for the diagram. Neither shared pointer may be null, as both are dereferenced
// here.
DetoxPatternCard::DetoxPatternCard(Gtk::Box& column,
                                   std::shared_ptr<const PatternReference> reference,
                                   std::shared_ptr<const PatternResult> result,
                                   std::vector<NutriVariant> variants, GeneTap onGeneTap)
    : ReportCard(column),
      onGeneTap_(std::move(onGeneTap)),
      reference_(std::move(reference)),
      result_(std::move(result)) {
  set_name("detox-pattern-card");
  build(column, *reference_, *result_, variants);
}

// Fills the column in display order. The variants are needed during this call only and are not
// stored.
void DetoxPatternCard::build(Gtk::Box& column, const PatternReference& reference,
                             const PatternResult& result,
                             const std::vector<NutriVariant>& variants) {
  const PatternFocus focus = focusOf(result, variants);
  // Keeps the larger of the widget's own top margin and the requested one. The rows box, for
  // example, sets 10 itself and is added with the default 0, so it keeps 10 instead of being
  // reset.
  const auto add = [&column](Gtk::Widget& widget, int top = 0) {
    widget.set_margin_top(std::max(widget.get_margin_top(), top));
    column.pack_start(widget, Gtk::PACK_SHRINK);
  };
  // Pango counts letter spacing in 1024ths of a point, so 614 is about 0.6 point.
  Gtk::Label& kicker = markupLabel("<span letter_spacing=\"614\">YOUR PATHWAY PATTERN</span>",
                                   {.size = 12, .weight = 600, .color = report_colors::slate});
  add(kicker);

  // Becomes true once a row with a percentile is drawn, and so decides whether the note on
  // simulated data has something to refer to.
  bool percentiles = false;
  if (!result.area) {
    add(reportLabel("No step stands out", {.size = 16, .weight = 600}), 4);
    const auto loop = result.strongestLoop();
    // Without an area the strongest loop can still be named, but just when it also leads to
    // suggestions; otherwise the plain text is enough.
    if (!loop || focus.isEmpty()) {
      add(reportLabel(kNoPatternText, kMain13), 6);
    } else {
      // The loop name and genes are escaped, but kNoPatternLead goes in as it stands and so has to
      // be valid markup.
      add(markupLabel(kNoPatternLead + ("<b>" + escape(loopRouteName(*loop)) + "</b>, through ") +
                          escape(loopLoadedGenes(result, *loop)) + ".",
                      kMain13),
          6);
    }
  } else {
    const std::string& area = *result.area;
    add(reportLabel(area, {.size = 16, .weight = 600}), 4);
    add(reportLabel("Overview", {.size = 14, .weight = 600}), 10);
    // An area without an entry in the insight table gives null, and the card then goes on without
    // the explanation.
    if (const AreaInsight* insight = kAreaInsight(area))
      add(reportLabel(std::string(insight->text), kMain13), 4);
    add(markupLabel("In your results, <b>" + escape(patternGeneList(result, variants)) + "</b>" +
                        escape(kPatternSentenceTail),
                    kMain13),
        8);
    auto* rows = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
    rows->set_name("pattern-rows");
    rows->set_margin_top(10);
    // Loops come before single links. Their genes are joined in loop order, so the arrows show the
    // route.
    for (const auto& loop : result.areaLoops) {
      rows->pack_start(
          patternRow("loop", loop.name(), joinedTexts(loop.genes, " \u2192 "), loop.score),
          Gtk::PACK_SHRINK);
      percentiles = true;
    }
    for (const auto& link : areaLinkRows(result)) {
      const std::string* note = kLinkNotes(link.key());
      rows->pack_start(patternRow("arrow_forward", link.u + " \u2192 " + link.v,
                                  note ? *note : std::string(), link.pct),
                       Gtk::PACK_SHRINK);
      percentiles = true;
    }
    // The box is added even when it holds no rows.
    add(*rows);
    // The note appears only if at least one percentile is on the card and the reference behind it
    // is simulated.
    if (percentiles && reference.simulated()) {
      Gtk::Label& simulated = reportLabel(kSimulatedReferenceNote, kGrey12);
      simulated.set_name("pattern-simulated-note");
      add(simulated);
    }
    if (const std::string also = alsoFlaggedText(result); !also.empty()) {
      Gtk::Label& label = reportLabel(also, kGrey12);
      label.set_name("pattern-also-flagged");
      add(label, 4);
    }
  }

  // Made in both branches, so diagram() has a widget to return after construction. The diagram
  // receives the shared pointers, not the plain references passed to build.
  diagram_ = Gtk::manage(new PathwayPatternDiagram(reference_, result_, onGeneTap_));
  add(*diagram_, 14);

  // The heading, intro and closing advice appear together or not at all; inside, a group with no
  // items also loses its subheading.
  if (!focus.isEmpty()) {
    auto* list = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
    list->set_name("pattern-focus");
    list->pack_start(reportLabel("What to focus on from your report", {.size = 14, .weight = 600}),
                     Gtk::PACK_SHRINK);
    Gtk::Label& intro = reportLabel(focusIntroText(result), kMain13);
    intro.set_margin_top(4);
    list->pack_start(intro, Gtk::PACK_SHRINK);
    if (!focus.consider.empty()) {
      list->pack_start(subHeading("add_circle_outline", kGreen, "Consider"), Gtk::PACK_SHRINK);
      for (const auto& item : focus.consider)
        list->pack_start(focusRow(item), Gtk::PACK_SHRINK);
    }
    if (!focus.careful.empty()) {
      list->pack_start(subHeading("remove_circle_outline", kRed, "Be careful with"),
                       Gtk::PACK_SHRINK);
      for (const auto& item : focus.careful)
        list->pack_start(focusRow(item), Gtk::PACK_SHRINK);
    }
    if (!focus.mixed.empty()) {
      list->pack_start(subHeading("swap_horiz", kAmber, "Mixed signals within your pattern"),
                       Gtk::PACK_SHRINK);
      for (const auto& mixed : focus.mixed) {
        Gtk::Label& line = reportLabel(mixedSignalText(mixed), kMain13);
        // The same indent as in focusRow, to line up with the subheading's text.
        line.set_margin_start(26);
        list->pack_start(line, Gtk::PACK_SHRINK);
      }
    }
    if (!focus.lifestyle.empty()) {
      list->pack_start(subHeading("self_improvement", kTeal, "Lifestyle"), Gtk::PACK_SHRINK);
      for (const auto& item : focus.lifestyle) {
        Gtk::Label& line = reportLabel(item.text, kMain13);
        line.set_margin_start(26);
        list->pack_start(line, Gtk::PACK_SHRINK);
      }
    }
    Gtk::Label& note = reportLabel(
        "Marked \"Pathway focus\" in the lists above too. Discuss changes with your "
        "doctor, especially if you take medication.",
        kGrey12);
    note.set_margin_top(4);
    list->pack_start(note, Gtk::PACK_SHRINK);
    add(*list, 14);
  }
  add(reportLabel(kHowItWorksText, kGrey12), 12);
}

}  // namespace ov
