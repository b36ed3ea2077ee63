/*
 * Builds the column of cards that presents an advice summary, one card for each non-empty list, or
 * a single notice when all lists are empty. The constructor picks title, icon and colour per card
 * and hands the items to suggestionCard or mixedCard, which stack a header and one row per item.
 * Icons and bars are painted by callbacks on the boxes rather than being child widgets, so the
 * labels are indented to leave them room. Folding state comes in through the options, and a click
 * on a fold button only reports back through the callback.
 */
#include "app/legacy_reports/panels/nutrition_advice_cards.h"

#include <gtkmm/button.h>

#include "app/legacy_reports/panels/marked_box.h"
#include "app/legacy_reports/panels/nutrition_texts.h"
#include "app/legacy_reports/panels/nutrition_view_texts.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/loading_painter.h"
#include "ui/theme.h"

namespace ov {

namespace {

// Up to this many rows a foldable card shows everything and has no button.
constexpr std::size_t kFolded = 8;
const ReportTextStyle kGrey12{.size = 12, .color = report_colors::slate};

constexpr int kIconSize = 20;
constexpr int kIconGap = 10;

// The painter holds its own copies of the icon name and colour, because it runs at each draw, long
// after this call has returned. It also looks up the theme variant there, so a redraw uses the
// current one.
Gtk::Widget& header(const std::string& icon, std::uint32_t color, const std::string& title,
                    const std::string& subtitle) {
  auto* column = Gtk::manage(new MarkedBox(
      Gtk::ORIENTATION_VERTICAL, 2, kIconSize,
      [icon, color = ui::Rgba::fromArgb(color)](const Cairo::RefPtr<Cairo::Context>& cr, int, int,
                                                int scale) {
        // As ui::Icon tints it: the variant's opaque colour with the colour's alpha.
        const ui::Rgba shown =
            ui::forVariant(color.withAlpha(1), ui::currentThemeVariant()).withAlpha(color.alpha);
        cr->set_source(ui::sharedIconSurface(icon, kIconSize, shown, scale), 0, 0);
        cr->paint();
      }));
  for (Gtk::Label* label :
       {&reportLabel(title, {.size = 16, .weight = 600}), &reportLabel(subtitle, kGrey12)}) {
    // Starts the text at 20 + 10 = 30, clear of the icon painted at the left edge.
    label->set_margin_start(kIconSize + kIconGap);
    column->pack_start(*label, Gtk::PACK_SHRINK);
  }
  column->set_margin_bottom(6);
  return *column;
}

constexpr int kBarWidth = 4;
constexpr int kBarHeight = 30;
constexpr int kBarGap = 10;

// Draws at the origin, in the strip that the indent of the row's texts keeps free.
void paintBar(const Cairo::RefPtr<Cairo::Context>& cr, ui::Rgba color) {
  // Translucent colours stay as they are in the dark theme, as in widget styles.
  const ui::Rgba shown = ui::forVariant(color, ui::currentThemeVariant());
  ui::roundedRectangle(cr, 0, 0, kBarWidth, kBarHeight, 2);
  cr->set_source_rgba(shown.red, shown.green, shown.blue, shown.alpha);
  cr->fill();
}

// One suggestion with a bar whose opacity follows its score. With a tag, the row turns horizontal
// and the texts get a column of their own; without one, the row itself is that column and a box is
// saved.
Gtk::Widget& adviceRow(const AdviceItem& item, std::uint32_t color,
                       const std::set<std::string>& focusKeys) {
  // The label goes through adviceKey first, so `focusKeys` must hold keys in that form: lower
  // case, without a leading hedge.
  const bool focus = focusKeys.contains(adviceKey(item.text));
  const ui::Rgba barColor = ui::Rgba::fromArgb(color).withAlpha(adviceBarOpacity(item.score));
  // The texts are the row's own column unless a tag stands beside them.
  auto* row = Gtk::manage(new MarkedBox(
      focus ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, focus ? kBarGap : 2,
      kBarHeight, [barColor](const Cairo::RefPtr<Cairo::Context>& cr, int, int, int) {
        paintBar(cr, barColor);
      }));
  row->set_margin_top(4);
  row->set_margin_bottom(4);
  Gtk::Box* texts = row;
  if (focus)
    texts = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  std::string source = sourceLine(item);
  if (unusualOnly(item))
    source += " · unusual call only";
  for (Gtk::Label* label :
       {&reportLabel(item.text, {.size = 14, .weight = 600}), &reportLabel(source, kGrey12)}) {
    // Without a tag each label carries the indent of 4 + 10 = 14; with one, the inner column
    // carries it instead, so the texts line up in both kinds of row.
    if (!focus)
      label->set_margin_start(kBarWidth + kBarGap);
    texts->pack_start(*label, Gtk::PACK_SHRINK);
  }
  if (focus) {
    texts->set_margin_start(kBarWidth + kBarGap);
    // The texts take the spare width, which pushes the tag to the far end.
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    auto* tag = Gtk::manage(new Gtk::Label("Pathway focus"));
    tag->set_valign(Gtk::ALIGN_START);
    ui::setWidgetCss(*tag,
                     "color: #008080; font-size: 11px; font-weight: 600; background-color: "
                     "rgba(0,128,128,0.1); border-radius: 6px; padding: 2px 6px;");
    row->pack_end(*tag, Gtk::PACK_SHRINK);
  }
  return *row;
}

// Holds bare pointers, so the texts must last through the suggestionCard call; the painter takes
// its own copy of the icon name. The colour serves both the header icon and the row bars.
struct CardSpec {
  const char* title;
  const char* subtitle;
  const char* icon;
  std::uint32_t color;
};

// A card of suggestions, folded to the first kFolded rows unless `expanded` is set. An empty
// `toggle` means the card cannot fold: all rows are shown and there is no button. With 11 items it
// shows 8 rows and "Show all 11", or 11 rows and "Show fewer".
Gtk::Widget& suggestionCard(const CardSpec& spec, const std::vector<AdviceItem>& items,
                            bool expanded, std::function<void()> toggle,
                            const std::set<std::string>& focusKeys) {
  auto* card = Gtk::manage(new ReportCard(0));
  Gtk::Box* column = card;
  column->pack_start(header(spec.icon, spec.color, spec.title, spec.subtitle), Gtk::PACK_SHRINK);
  const bool all = expanded || !toggle;
  const std::size_t shown = all ? items.size() : std::min(items.size(), kFolded);
  // Takes the items in the order given, so the best ranked stay visible when adviceOf has sorted
  // them.
  for (std::size_t i = 0; i < shown; ++i)
    column->pack_start(adviceRow(items[i], spec.color, focusKeys), Gtk::PACK_SHRINK);
  if (toggle && items.size() > kFolded) {
    auto* button = Gtk::manage(new Gtk::Button(
        expanded ? std::string("Show fewer") : "Show all " + std::to_string(items.size())));
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_halign(Gtk::ALIGN_START);
    // `toggle` is moved from here, so the tests of it above have to come first. The click adds or
    // removes no rows by itself.
    button->signal_clicked().connect(std::move(toggle));
    column->pack_start(*button, Gtk::PACK_SHRINK);
  }
  return *card;
}

// Rows here have no bar, since mixed items carry no score, and no focus tag; the list does not
// fold.
Gtk::Widget& mixedCard(const std::vector<MixedItem>& items) {
  auto* card = Gtk::manage(new ReportCard(0));
  Gtk::Box* column = card;
  column->pack_start(header("compare_arrows", report_colors::amber, nutrition_texts::kMixed,
                            nutrition_texts::kMixedNote),
                     Gtk::PACK_SHRINK);
  for (const MixedItem& item : items) {
    auto* texts = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
    texts->set_margin_top(4);
    texts->set_margin_bottom(4);
    texts->pack_start(reportLabel(item.text, {.size = 14, .weight = 600}), Gtk::PACK_SHRINK);
    texts->pack_start(reportLabel(mixedSourceLine(item), kGrey12), Gtk::PACK_SHRINK);
    column->pack_start(*texts, Gtk::PACK_SHRINK);
  }
  return *card;
}

}  // namespace

NutritionAdviceCards::NutritionAdviceCards(const AdviceSummary& summary, Options options)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  set_name("nutrition-advice-cards");
  // All four lists have to be empty; the notice is then the only child.
  if (summary.encourage.empty() && summary.avoid.empty() && summary.mixed.empty() &&
      summary.lifestyle.empty()) {
    pack_start(*Gtk::manage(new ReportCard(reportLabel(
                   nutrition_texts::kNoSuggestions, {.size = 14, .color = report_colors::slate}))),
               Gtk::PACK_SHRINK);
    return;
  }
  // Makes the click handler for one card. It holds a copy of the callback because clicks come
  // after the constructor has returned and `options` is gone. The handler itself is never empty,
  // so the cards given one can fold.
  auto toggle = [onToggle = options.onToggle](Card card) -> std::function<void()> {
    return [onToggle, card] {
      if (onToggle)
        onToggle(card);
    };
  };
  if (!summary.encourage.empty())
    pack_start(suggestionCard({nutrition_texts::kConsider, nutrition_texts::kConsiderNote,
                               "add_circle_outline", report_colors::green},
                              summary.encourage, options.showAllEncouraged, toggle(Card::consider),
                              options.focusKeys),
               Gtk::PACK_SHRINK);
  if (!summary.avoid.empty())
    pack_start(suggestionCard({nutrition_texts::kCareful, nutrition_texts::kCarefulNote,
                               "remove_circle_outline", report_colors::red},
                              summary.avoid, options.showAllCareful, toggle(Card::careful),
                              options.focusKeys),
               Gtk::PACK_SHRINK);
  if (!summary.mixed.empty())
    pack_start(mixedCard(summary.mixed), Gtk::PACK_SHRINK);
  // Passing true and an empty toggle shows the whole lifestyle list without a button.
  if (!summary.lifestyle.empty())
    pack_start(suggestionCard({nutrition_texts::kLifestyle, nutrition_texts::kLifestyleNote,
                               "self_improvement", report_colors::teal},
                              summary.lifestyle, true, {}, options.focusKeys),
               Gtk::PACK_SHRINK);
}

}  // namespace ov
