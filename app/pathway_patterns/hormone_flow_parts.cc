/*
 * Builds the widgets of the hormone flow page from one analysis JSON object. HormoneFlowView
 * stacks the takeaway card, an optional whole-genome card, the introduction, the pathway map and
 * one card per branch, and shows the whole tree once at the end. JSON is read through the
 * hormone_flow helpers. The wrapping texts go through flowText, which takes Pango markup, so plain
 * text has to pass through escape first. The widgets are managed, so each one belongs to the
 * container it is packed into and nothing here is freed by hand.
 */
#include "app/pathway_patterns/hormone_flow_parts.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>

#include "app/hormone/hormone_pathways.h"
#include "app/hormone/hormone_step.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/pathway_patterns/hormone_flow_logic.h"
#include "app/pathway_patterns/hormone_pathway_diagram.h"
#include "platform/text/ascii_case.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/wrap_box.h"
#include "ui/wrapped_label.h"

namespace ov {
namespace {

using hormone_flow::listAt;
using hormone_flow::strAt;

// Kept as plain 0xRRGGBB numbers because hormoneBadge, iconLine and the route bar take that form;
// rgba() adds the opaque alpha when a colour is painted.
constexpr std::uint32_t kAmber = ui::palette::kStatusAmber.rgb();
constexpr std::uint32_t kGreen = ui::palette::kStatusGreen.rgb();
// Red stands for less activity on this page: the slower half of a route bar and a gene whose
// effect is "lower".
constexpr std::uint32_t kRed = ui::palette::kStatusRed.rgb();
constexpr std::uint32_t kBlue = ui::palette::kStatusBlue.rgb();
constexpr std::uint32_t kGrey = ui::palette::kTextGrey.rgb();
// Badges carry words on a tint of their colour: the darker teal reads there.
constexpr std::uint32_t kTeal = ui::palette::kTealDark.rgb();

// The long texts are plain text and are escaped where they are shown, so an ampersand may be
// written as it is, while a Pango tag placed in them would appear literally.
constexpr const char* kIntroduction =
    "Steroid hormones are made from cholesterol in a chain of enzyme steps that branches. At each "
    "branch the enzymes compete for the same hormone, and your variants can speed a step up or "
    "slow it down. That tilts where the flow goes. Most people have a few small tilts; only "
    "combinations that differ from most people are marked as standing out.";
constexpr const char* kHowItWorks =
    "How it works: each variant with a measured effect on its enzyme changes that enzyme's "
    "activity (one copy or two). Where several enzymes do the same step they are averaged, and "
    "POR, which powers several of these enzymes, scales them together. At each branch the routes "
    "are compared with each other, and the result is compared with a large reference population. "
    "Something only counts as standing out if it still does when every variant effect is assumed "
    "weaker or slightly different. Variants without a measured effect are left out. Education "
    "only, not medical advice: hormone levels need a blood, saliva or urine test.";
constexpr const char* kTherapyText =
    "Your body turns part of any testosterone you take into estradiol. Because your estrogen "
    "clean-up stands out, extra estradiol means more 4-OH estrogens to clear. If you use or are "
    "considering testosterone therapy (TRT), ask your doctor about checking estradiol with a "
    "sensitive test, a full blood count, and urinary estrogen metabolites.";

// Sets the alpha byte to full, so 0x263238 becomes 0xFF263238. Callers that want a tint lower it
// afterwards with withAlpha.
ui::Rgba rgba(std::uint32_t rgb) {
  return ui::Rgba::fromArgb(0xFF000000u | rgb);
}

// Needed for each JSON text that is put into markup: a stray "&" or "<" would make the Pango
// markup invalid, and the label would not show the text.
std::string escape(const std::string& text) {
  return Glib::Markup::escape_text(text);
}

std::string driversOf(const std::vector<json::Json>& drivers) {
  return hormoneDriversText(drivers);
}

// Puts an 18-pixel icon before the content, which takes the rest of the width. The icon is aligned
// to the top so that it stays beside the first line when the content wraps or has several lines.
Gtk::Widget& iconLine(const std::string& icon, std::uint32_t rgb, Gtk::Widget& content) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* image = Gtk::make_managed<ui::Icon>(icon, 18, rgba(rgb));
  image->set_valign(Gtk::ALIGN_START);
  row->pack_start(*image, false, false);
  row->pack_start(content, true, true);
  return *row;
}

// The route bar: left half slower, right half faster, a grey centre line.
Gtk::Widget& routeBarWidget(const hormone_flow::RouteBar& bar) {
  // The width request of -1 leaves the width to the layout; only the height of 8 is fixed, and the
  // drawing below relies on that same 8.
  auto* area = Gtk::make_managed<Gtk::DrawingArea>();
  area->set_size_request(-1, 8);
  area->set_hexpand(true);
  // The handler copies the bar, since the reference passed in ends with the caller's loop step
  // while drawing goes on for the life of the widget. It is connected to run before the default
  // handler, and returning true ends the draw signal there.
  area->signal_draw().connect(
      [bar, area](const Cairo::RefPtr<Cairo::Context>& cr) {
        const double w = area->get_allocated_width();
        // One pixel is kept for the centre line and the rest is split evenly: a width of 201 gives
        // halves of 100, with the line at x = 100.
        const double half = (w - 1) / 2;
        const auto rounded = [&cr](double x, double width, std::uint32_t rgb) {
          // A fill of 0 gives no width, so the unused half draws nothing instead of a shape with a
          // zero radius.
          if (width <= 0)
            return;
          // The radius shrinks with narrow fills so that the two rounded ends never overlap: a
          // width of 4 gets a radius of 2, while widths from 6 up get the full 3.
          const double r = std::min(3.0, width / 2);
          // The four arcs run clockwise from the top right corner, and cairo joins them with
          // straight edges. Starting a new sub-path keeps a line from an earlier current point out
          // of the shape.
          cr->begin_new_sub_path();
          cr->arc(x + width - r, r, r, -M_PI / 2, 0);
          cr->arc(x + width - r, 8 - r, r, 0, M_PI / 2);
          cr->arc(x + r, 8 - r, r, M_PI / 2, M_PI);
          cr->arc(x + r, r, r, M_PI, 3 * M_PI / 2);
          cr->close_path();
          const ui::Rgba c = rgba(rgb);
          cr->set_source_rgb(c.red, c.green, c.blue);
          cr->fill();
        };
        // The slower fill grows leftwards from the centre: with halves of 100 and a leftFill of
        // 0.25 it starts at x = 75 and is 25 wide. The faster fill starts just right of the centre
        // line and grows the other way.
        rounded(half - bar.leftFill * half, bar.leftFill * half, kRed);
        rounded(half + 1, bar.rightFill * half, kGreen);
        // Drawn after both fills, so the centre mark stays visible when one of them is full.
        cr->set_source_rgb(0.69, 0.75, 0.77);
        cr->rectangle(half, 0, 1, 8);
        cr->fill();
        return true;
      },
      false);
  return *area;
}

// Lays out one branch: where it happens, the question, the reading, then a row for each route with
// its genes, speed words, bar and drivers. Missing texts come back empty from strAt and leave an
// empty label rather than stopping the page.
Gtk::Widget& branchCard(const json::Json& branch) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->pack_start(flowOverline(text::asciiUpperCase(strAt(branch, "at"))), false, false);
  column->pack_start(
      flowText(escape(strAt(branch, "question")), "color: #546E7A; font-size: 12px;"), false,
      false);
  column->pack_start(
      flowText(escape(strAt(branch, "reading")), "font-size: 15px; font-weight: 600;"), false,
      false);
  const std::vector<json::Json> routes = listAt(branch, "routes");
  // Worked out once from all routes before the loop, so bar lengths can be compared within a card.
  // Scaling each route by itself would lose that; bars in different cards may have different
  // scales.
  const double scale = hormone_flow::branchScale(routes);
  for (const json::Json& route : routes) {
    const hormone_flow::RouteBar bar = hormone_flow::routeBar(route, scale);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
    row->set_margin_top(8);
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    std::string genes;
    // A route without "genes" falls back to an empty array and gets an empty gene text. An item
    // that is not a string throws, which ends the building of the page instead of skipping the
    // item.
    for (const json::Json& gene : route.value("genes", json::Json::array())) {
      if (!gene.is_string())
        throw json::TypeError("A route's \"genes\" must be texts");
      // The separator is put in only once something has been written, so "A" and "B" give "A, B"
      // with no comma at either end.
      genes += (genes.empty() ? "" : ", ") + gene.get<std::string>();
    }
    line->pack_start(flowText(escape("→ " + strAt(route, "to") + "  ·  " + genes)), true, true);
    Gtk::Label& speed = flowText(escape(bar.speedWords), "color: #546E7A;");
    // flowText makes its labels expand; that is taken back here so that the spare width goes to
    // the route's name and the speed words keep to the right end.
    speed.set_hexpand(false);
    line->pack_start(speed, false, false);
    row->pack_start(*line, false, false);
    row->pack_start(routeBarWidget(bar), false, false);
    const std::vector<json::Json> drivers = listAt(route, "drivers");
    // The line is left out when no drivers are listed, so "Your variants: " never stands without a
    // list after it.
    if (!drivers.empty())
      row->pack_start(flowText(escape("Your variants: " + driversOf(drivers)),
                               "color: #546E7A; font-size: 12px;"),
                      false, false);
    column->pack_start(*row, false, false);
  }
  auto* card = Gtk::make_managed<ReportCard>(*column);
  card->set_margin_top(10);
  return *card;
}

}  // namespace

// Tints the box with 8% of the colour and outlines it with 60%, keeping the full colour for the
// words and icon. The words go into a plain label, not a markup one, so callers pass them
// unescaped; escaping them would show the entities.
Gtk::Widget& hormoneBadge(const std::string& label, std::uint32_t rgb, const std::string& icon) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  const ui::Rgba colour = rgba(rgb);
  ui::setWidgetCss(*box, "background: " + colour.withAlpha(0.08).css() + "; border: 1px solid " +
                             colour.withAlpha(0.6).css() +
                             "; border-radius: 8px; padding: 1px 6px;");
  if (!icon.empty())
    box->pack_start(*Gtk::make_managed<ui::Icon>(icon, 12, colour), false, false);
  auto* words = Gtk::make_managed<Gtk::Label>(label);
  ui::setWidgetCss(*words, "font-size: 11px; font-weight: 600; color: " + colour.css() + ";");
  box->pack_start(*words, false, false);
  box->set_valign(Gtk::ALIGN_CENTER);
  return *box;
}

// The markup must already be valid Pango markup, with plain parts escaped by the caller. The label
// expands horizontally by default, and callers that place it beside something else switch that
// off. Empty CSS leaves the inherited style untouched.
Gtk::Label& flowText(const std::string& markup, const std::string& css) {
  auto* label = Gtk::make_managed<ui::WrappedLabel>();
  label->set_markup(markup);
  label->set_hexpand(true);
  if (!css.empty())
    ui::setWidgetCss(*label, css);
  return *label;
}

// Escapes its text itself, so callers pass it plain. It does not change the case: capitals come
// from the caller, as branchCard does with asciiUpperCase.
Gtk::Label& flowOverline(const std::string& text) {
  return flowText(escape(text),
                  "color: #546E7A; font-size: 11px; font-weight: 600; letter-spacing: 0.6px;");
}

HormoneTherapyNote::HormoneTherapyNote() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6) {
  set_name("hormone-therapy-note");
  ui::setWidgetCss(*this,
                   "background: #F7FAFA; border: 1px solid #E1E5E8; border-radius: 10px; "
                   "padding: 10px;");
  set_margin_bottom(10);
  pack_start(iconLine("vaccines", 0x263238,
                      flowText("<span weight=\"600\">If you use testosterone therapy</span>")),
             false, false);
  pack_start(flowText(escape(kTherapyText)), false, false);
  // The tags stay outside escape, which would otherwise turn them into visible text; only the
  // sentence with its apostrophe is escaped.
  pack_start(flowText("<i>" +
                          escape("Not medical advice: don't start, stop or change hormone "
                                 "therapy, medication or supplements without your doctor.") +
                          "</i>",
                      "color: #546E7A;"),
             false, false);
}

// Fills one column and wraps it in a report card at the end. The content is not shown here, so
// whoever adds this card has to call show_all, as HormoneFlowView does. An empty onSeeBranches
// simply leaves the button out.
HormoneTakeawayCard::HormoneTakeawayCard(const json::Json& analysis,
                                         std::function<void()> onSeeBranches)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("hormone-takeaway-card");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->pack_start(flowOverline("YOUR HORMONE PATHWAYS AT A GLANCE"), false, false);
  column->pack_start(
      flowText(escape(strAt(analysis, "takeaway")), "font-size: 15px; font-weight: 600;"), false,
      false);
  for (const json::Json& area : listAt(analysis, "areas")) {
    const auto flag = area.find("stands_out");
    // Only a real boolean true counts. A missing flag, a null, or a value such as 1 or "true" is
    // shown as typical, and checking the type first keeps get<bool> from throwing.
    const bool standsOut = flag != area.end() && flag->is_boolean() && flag->get<bool>();
    const std::uint32_t colour = standsOut ? kAmber : kGreen;
    // The icon's amber and green read on a card only as pictures; the word takes palette text.
    const ui::Rgba word = standsOut ? ui::palette::kOrangeDark : ui::palette::kTealDark;
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // The title and its state share one label so that they wrap together. The state's colour
    // therefore sits in the markup, where the widget's CSS cannot give a part of the text its own
    // colour.
    lines->pack_start(
        flowText("<span weight=\"600\">" + escape(strAt(area, "title")) +
                 "</span>  <span size=\"9pt\" foreground=\"" + ui::shownColour(word).css() + "\">" +
                 (standsOut ? "stands out" : "typical") + "</span>"),
        false, false);
    lines->pack_start(flowText(escape(strAt(area, "reading"))), false, false);
    const std::vector<json::Json> genes = listAt(area, "genes");
    // Genes are named only for an area that stands out; a typical area keeps just its title and
    // reading even when its data lists genes.
    if (standsOut && !genes.empty())
      lines->pack_start(flowText(escape("Genes involved: " + driversOf(genes)), "color: #546E7A;"),
                        false, false);
    column->pack_start(
        iconLine(standsOut ? "error_outline" : "check_circle_outline", colour, *lines), false,
        false);
  }
  if (hormone_flow::showsTherapyNote(analysis))
    column->pack_start(*Gtk::make_managed<HormoneTherapyNote>(), false, false);
  const std::vector<json::Json> notes = listAt(analysis, "notes");
  // The heading depends on the list, so an analysis without notes does not end in an empty
  // section.
  if (!notes.empty()) {
    column->pack_start(flowOverline("RECEPTORS AND BINDING"), false, false);
    for (const json::Json& note : notes)
      column->pack_start(flowText(escape(strAt(note, "text"))), false, false);
  }
  if (onSeeBranches) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    content->pack_start(*Gtk::make_managed<ui::Icon>("account_tree", 18, ui::palette::kTeal), false,
                        false);
    auto* words = Gtk::make_managed<Gtk::Label>("See every branch");
    // The button's colour, which darkens under the pointer.
    ui::setWidgetCss(*words, "font-weight: 600;");
    content->pack_start(*words, false, false);
    button->add(*content);
    button->set_name("hormone-see-branches");
    ui::addClasses(*button, {"ov-text-button"});
    button->set_halign(Gtk::ALIGN_END);
    // The callback is moved into the signal connection, which keeps it as long as the button
    // lives. The parameter must not be used after this point, which is why it is tested above.
    button->signal_clicked().connect(std::move(onSeeBranches));
    column->pack_start(*button, false, false);
  }
  pack_start(*Gtk::make_managed<ReportCard>(*column), false, false);
}

// Takes plain text and escapes it itself. The background is a fixed pale amber, while the border
// is the status amber at 70%.
HormoneWgsCaution::HormoneWgsCaution(const std::string& text)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  ui::setWidgetCss(*this, "background: #FFF6E0; border: 1px solid " +
                              rgba(kAmber).withAlpha(0.7).css() +
                              "; border-radius: 10px; padding: 8px;");
  set_margin_top(8);
  auto* icon = Gtk::make_managed<ui::Icon>("info_outline", 18, rgba(0x9A6B00));
  icon->set_valign(Gtk::ALIGN_START);
  pack_start(*icon, false, false);
  pack_start(flowText(escape(text)), true, true);
}

// Shows the sections in a fixed order: title, introduction, depth note, genes, repeat lengths and
// unavailable items. Each part after the title appears only when its field has content, so a
// sparse block gives a short card without empty headings.
HormoneWgsCard::HormoneWgsCard(const json::Json& block) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("hormone-wgs-card");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto* head = Gtk::make_managed<ui::WrapBox>(8, 4, ui::WrapAlignment::start,
                                              ui::WrapCrossAlignment::center);
  std::string title = strAt(block, "title");
  // A missing or blank title falls back to a fixed one, so the badge always has a heading beside
  // it.
  Gtk::Label& titleLabel = flowText(escape(title.empty() ? "Whole-genome findings" : title),
                                    "font-size: 16px; font-weight: 600;");
  // Without this the expanding label would claim the row, and the badge would not sit next to the
  // title.
  titleLabel.set_hexpand(false);
  head->add(titleLabel);
  head->add(hormoneBadge("WGS only", kTeal));
  column->pack_start(*head, false, false);
  if (const std::string intro = strAt(block, "intro"); !intro.empty())
    column->pack_start(flowText(escape(intro)), false, false);
  if (const std::string depth = strAt(block, "depth_note"); !depth.empty())
    column->pack_start(flowText(escape(depth), "color: #546E7A;"), false, false);
  const std::vector<json::Json> genes = listAt(block, "genes");
  if (!genes.empty()) {
    column->pack_start(flowOverline("GENES"), false, false);
    for (const json::Json& gene : genes) {
      const std::string effect = strAt(gene, "effect");
      // Colour follows the effect alone. A missing or unknown effect ends in grey, so it is not
      // mistaken for "none", which is a finding of its own and gets green.
      const std::uint32_t colour = effect == "lower"    ? kRed
                                   : effect == "higher" ? kBlue
                                   : effect == "none"   ? kGreen
                                                        : kGrey;
      // "kind" matters only when the effect is not one of the three known words: an empty effect
      // with kind "not_assessed" gets the minus circle, with another kind the question mark, while
      // "lower" keeps its down arrow whatever the kind.
      const std::string icon = effect == "lower"                       ? "arrow_downward"
                               : effect == "higher"                    ? "arrow_upward"
                               : effect == "none"                      ? "check_circle_outline"
                               : strAt(gene, "kind") == "not_assessed" ? "remove_circle_outline"
                                                                       : "help_outline";
      auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      lines->pack_start(flowText("<b>" + escape(strAt(gene, "gene")) +
                                 "</b>  <span weight=\"600\" "
                                 "foreground=\"" +
                                 ui::shownColour(rgba(colour)).css() + "\">" +
                                 escape(strAt(gene, "headline")) + "</span>"),
                        false, false);
      if (const std::string text = strAt(gene, "text"); !text.empty())
        lines->pack_start(flowText(escape(text)), false, false);
      column->pack_start(iconLine(icon, colour, *lines), false, false);
    }
  }
  const std::vector<json::Json> repeats = listAt(block, "repeats");
  if (!repeats.empty()) {
    column->pack_start(flowOverline("REPEAT LENGTHS"), false, false);
    for (const json::Json& repeat : repeats) {
      auto* entry = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
      const std::string name = strAt(repeat, "name");
      // Falls back to the gene when the repeat has no name of its own.
      entry->pack_start(flowText("<span weight=\"600\">" +
                                 escape(name.empty() ? strAt(repeat, "gene") : name) + "</span>"),
                        false, false);
      // Lengths, category and confidence share a wrapping row, so on a narrow page they move to
      // the next line instead of widening it.
      auto* facts = Gtk::make_managed<ui::WrapBox>(6, 2, ui::WrapAlignment::start,
                                                   ui::WrapCrossAlignment::center);
      if (const std::string lengths = strAt(repeat, "lengths"); !lengths.empty()) {
        Gtk::Label& words = flowText(escape("Your lengths: " + lengths));
        words.set_hexpand(false);
        facts->add(words);
      }
      const std::string category = strAt(repeat, "category");
      // The label decides whether there is a badge at all, and the category then picks only its
      // colour. A category that has a label but is not listed below gets a grey badge.
      if (const std::string label = hormoneRepeatCategoryLabel(category); !label.empty()) {
        const std::uint32_t colour = category == "typical"                           ? kGreen
                                     : category == "shorter" || category == "longer" ? kTeal
                                     : category == "outside_usual" ? ui::palette::kOrangeDark.rgb()
                                                                   : kGrey;
        facts->add(hormoneBadge(label, colour));
      }
      if (strAt(repeat, "confidence") == "lower")
        facts->add(hormoneBadge("lower confidence", kGrey, "blur_on"));
      entry->pack_start(*facts, false, false);
      if (const std::string text = strAt(repeat, "text"); !text.empty())
        entry->pack_start(flowText(escape(text)), false, false);
      // The caution box comes last in its entry, below the text, and belongs to this repeat only.
      if (const std::string caution = strAt(repeat, "caution"); !caution.empty())
        entry->pack_start(*Gtk::make_managed<HormoneWgsCaution>(caution), false, false);
      entry->set_margin_top(6);
      column->pack_start(*entry, false, false);
    }
  }
  for (const std::string& item : hormone_flow::unavailableItems(block))
    column->pack_start(flowText(escape(item), "color: #546E7A;"), false, false);
  pack_start(*Gtk::make_managed<ReportCard>(*column), false, false);
}

// Builds the page from top to bottom. The order of the pack_start calls is the order on screen,
// and optional sections are skipped together with their headings.
HormoneFlowView::HormoneFlowView(const json::Json& analysis) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("hormone-flow-view");
  // The null callback leaves out the "See every branch" button, since the branches are already on
  // this page.
  pack_start(*Gtk::make_managed<HormoneTakeawayCard>(analysis, nullptr), false, false);
  if (const auto block = hormoneWgsBlock(&analysis)) {
    auto* card = Gtk::make_managed<HormoneWgsCard>(*block);
    card->set_margin_top(12);
    pack_start(*card, false, false);
  }
  Gtk::Label& intro = flowText(escape(kIntroduction));
  intro.set_margin_top(12);
  pack_start(intro, false, false);
  // value() throws on anything but an object, so the type is checked first. A non-object analysis
  // or a missing "steps" hands a null to the parser.
  std::vector<HormoneStep> steps = HormoneStep::parse(
      analysis.is_object() ? analysis.value("steps", json::Json()) : json::Json());
  if (!steps.empty()) {
    pack_start(
        *Gtk::make_managed<ReportSectionTitle>(
            "Pathway map",
            "Hormones are the boxes; each arrow is an enzyme step, labelled with its genes."),
        false, false);
    // The steps are moved into the diagram, which keeps them for redrawing; the test for emptiness
    // has to come before this.
    pack_start(
        *Gtk::make_managed<ReportCard>(*Gtk::make_managed<HormonePathwayDiagram>(std::move(steps))),
        false, false);
  }
  pack_start(*Gtk::make_managed<ReportSectionTitle>("Branch points"), false, false);
  for (const json::Json& branch : listAt(analysis, "branches"))
    pack_start(branchCard(branch), false, false);
  Gtk::Label& how = flowText(escape(kHowItWorks), "color: #546E7A; font-size: 12px;");
  how.set_margin_top(12);
  pack_start(how, false, false);
  // The cards above do not show their own children, so this call has to come after the last
  // pack_start; a widget packed later would stay hidden.
  show_all();
}

}  // namespace ov
