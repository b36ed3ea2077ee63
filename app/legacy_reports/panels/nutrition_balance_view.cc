#include "app/legacy_reports/panels/nutrition_balance_view.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>

#include <cctype>

#include "app/legacy_reports/panels/balance_half_bar.h"
#include "app/legacy_reports/panels/nutrition_balance_layout.h"
#include "app/legacy_reports/panels/nutrition_texts.h"
#include "app/legacy_reports/panels/nutrition_view_texts.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "platform/text/number_format.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/width_builder.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

constexpr std::uint32_t kRed = report_colors::red;
constexpr std::uint32_t kGreen = report_colors::green;
const ReportTextStyle kGrey12{.size = 12, .color = report_colors::slate};

Gtk::Widget& swatch(std::optional<int> stage, int size) {
  auto* box = Gtk::manage(new Gtk::Box());
  box->set_size_request(size, size);
  box->set_valign(Gtk::ALIGN_CENTER);
  ui::setWidgetCss(*box, "background-color: " + ui::Rgba::fromArgb(stageColor(stage)).css() +
                             "; border-radius: 2px; min-width: " + std::to_string(size) +
                             "px; min-height: " + std::to_string(size) + "px;");
  return *box;
}

Gtk::Widget& stageLegend(const std::vector<BalanceItem>& items) {
  auto* legend = Gtk::manage(new ui::WrapBox(12, 6));
  for (const auto& stage : stagesPresent(items)) {
    auto* entry = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    entry->pack_start(swatch(stage, 10), Gtk::PACK_SHRINK);
    entry->pack_start(reportLabel(stageName(stage), kGrey12), Gtk::PACK_SHRINK);
    legend->add(*entry);
  }
  return *legend;
}

Gtk::Widget& axisHalf(bool limit) {
  auto* half = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  half->set_hexpand(true);
  const auto color = ui::Rgba::fromArgb(limit ? kRed : kGreen);
  const ReportTextStyle style{.size = 12, .weight = 600, .color = limit ? kRed : kGreen};
  if (limit) {
    half->set_halign(Gtk::ALIGN_END);
    half->pack_start(*Gtk::manage(new ui::Icon("arrow_back", 14, color)), Gtk::PACK_SHRINK);
    half->pack_start(reportLabel("Be careful with", style), Gtk::PACK_SHRINK);
  } else {
    half->set_halign(Gtk::ALIGN_START);
    half->pack_start(reportLabel("Consider", style), Gtk::PACK_SHRINK);
    half->pack_start(*Gtk::manage(new ui::Icon("arrow_forward", 14, color)), Gtk::PACK_SHRINK);
  }
  return *half;
}

Gtk::Widget& shareBlock(const GeneShare& share) {
  const auto stage = pathwayStageOf(share.gene);
  auto* block = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  block->set_margin_top(4);
  block->set_margin_bottom(4);
  auto& mark = swatch(stage, 12);
  mark.set_valign(Gtk::ALIGN_START);
  mark.set_margin_top(3);
  block->pack_start(mark, Gtk::PACK_SHRINK);
  auto* lines = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  lines->pack_start(reportLabel(share.gene + " · " + stageName(stage), {.size = 14, .weight = 600}),
                    Gtk::PACK_SHRINK);
  for (const NutriVariant& v : share.variants)
    lines->pack_start(reportLabel(variantLine(v, NutritionPanel::nutrition), kGrey12),
                      Gtk::PACK_SHRINK);
  block->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
  auto& vote = reportLabel(text::formatFixed(share.vote, 2), {.size = 13, .weight = 600});
  vote.set_valign(Gtk::ALIGN_START);
  block->pack_end(vote, Gtk::PACK_SHRINK);
  return *block;
}

}  // namespace

NutritionBalanceView::NutritionBalanceView(std::vector<BalanceItem> items,
                                           std::set<SignalTier> openedTiers, ShowAll onShowAll)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      items_(std::move(items)),
      openedTiers_(std::move(openedTiers)),
      onShowAll_(std::move(onShowAll)),
      scale_(balanceScale(items_)) {
  set_name("nutrition-balance");
  if (items_.empty()) {
    pack_start(*Gtk::manage(new ReportCard(reportLabel(
                   nutrition_texts::kNoSuggestions, {.size = 14, .color = report_colors::slate}))),
               Gtk::PACK_SHRINK);
    return;
  }
  auto* content =
      Gtk::manage(new ui::WidthBuilder([](int width) { return balanceIsWide(width) ? 1 : 0; },
                                       [this](int wide, int) { return build(wide == 1); }));
  pack_start(*Gtk::manage(new ReportCard(*content)), Gtk::PACK_SHRINK);
}

Gtk::Widget* NutritionBalanceView::build(bool wide) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  column->pack_start(stageLegend(items_), Gtk::PACK_SHRINK);
  column->pack_start(
      reportLabel("Each bar is one supplement or food. Right of the line: your genes that suggest "
                  "it. Left: genes that suggest limiting it. Each segment is one gene, coloured by "
                  "its step in the detox pathway; longer means more of your genes, two copies, or "
                  "an uncommon genotype. Tap a row for the details.",
                  {.size = 13, .color = report_colors::slate}),
      Gtk::PACK_SHRINK);

  auto* axis = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kBalanceGap));
  if (wide) {
    auto* blank = Gtk::manage(new Gtk::Box());
    blank->set_size_request(kBalanceLabelColumn, -1);
    axis->pack_start(*blank, Gtk::PACK_SHRINK);
  }
  auto* halves = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kBalanceGap));
  halves->set_homogeneous(true);
  halves->set_hexpand(true);
  halves->pack_start(axisHalf(true));
  halves->pack_start(axisHalf(false));
  axis->pack_start(*halves, Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*axis, Gtk::PACK_SHRINK);

  for (SignalTier tier :
       {SignalTier::strong, SignalTier::moderate, SignalTier::single, SignalTier::mixed}) {
    std::vector<const BalanceItem*> inTier;
    for (const auto& item : items_) {
      if (item.tier() == tier)
        inTier.push_back(&item);
    }
    if (inTier.empty())
      continue;
    const auto visibility = tierVisibility(inTier.size(), openedTiers_.contains(tier));
    auto* heading = Gtk::manage(new Gtk::Label());
    heading->set_xalign(0);
    heading->set_line_wrap(true);
    heading->set_margin_top(8);
    std::string upper = tierLabel(tier);
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    heading->set_markup("<span weight=\"bold\" letter_spacing=\"614\" foreground=\"" +
                        ui::shownColour(ui::palette::kTextDark).css() + "\">" +
                        Glib::Markup::escape_text(upper) + "  </span><span foreground=\"" +
                        ui::shownColour(ui::palette::kTextGrey).css() + "\">" +
                        std::to_string(inTier.size()) + " · " +
                        Glib::Markup::escape_text(tierDescription(tier)) + "</span>");
    ui::setWidgetCss(*heading, "font-size: 12px;");
    column->pack_start(*heading, Gtk::PACK_SHRINK);
    for (std::size_t i = 0; i < visibility.shown; ++i)
      column->pack_start(row(*inTier[i], wide), Gtk::PACK_SHRINK);
    if (visibility.showAllButton) {
      auto* more = Gtk::manage(new Gtk::Button("Show all " + std::to_string(inTier.size())));
      more->set_relief(Gtk::RELIEF_NONE);
      more->set_halign(Gtk::ALIGN_START);
      more->signal_clicked().connect([this, tier] {
        if (onShowAll_)
          onShowAll_(tier);
      });
      column->pack_start(*more, Gtk::PACK_SHRINK);
    }
  }
  column->show_all();
  return column;
}

Gtk::Widget& NutritionBalanceView::row(const BalanceItem& item, bool wide) {
  auto* label = Gtk::manage(new Gtk::Label(item.text));
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_lines(2);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  ui::setWidgetCss(*label, ReportTextStyle{.size = 13, .weight = 600}.css());

  auto* bar = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  auto* halves = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  halves->set_homogeneous(true);
  halves->set_hexpand(true);
  auto* centre = Gtk::manage(new Gtk::Box());
  centre->set_size_request(2, static_cast<int>(kBalanceBarHeight));
  centre->set_margin_start(5);
  centre->set_margin_end(5);
  ui::setWidgetCss(*centre, "background-color: #263238; min-width: 2px;");
  auto* left = Gtk::manage(new BalanceHalfBar(item.limit, BalanceSide::limit, scale_));
  auto* right = Gtk::manage(new BalanceHalfBar(item.take, BalanceSide::take, scale_));
  // The centre line sits between two equal halves.
  auto* leftCell = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  leftCell->pack_start(*left, Gtk::PACK_EXPAND_WIDGET);
  leftCell->pack_start(*centre, Gtk::PACK_SHRINK);
  halves->pack_start(*leftCell);
  halves->pack_start(*right);
  bar->pack_start(*halves, Gtk::PACK_EXPAND_WIDGET);
  bar->set_valign(Gtk::ALIGN_CENTER);

  auto* content = Gtk::manage(new Gtk::Box(
      wide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, wide ? kBalanceGap : 4));
  if (wide) {
    label->set_size_request(kBalanceLabelColumn, -1);
    label->set_max_width_chars(1);
  }
  content->pack_start(*label, Gtk::PACK_SHRINK);
  content->pack_start(*bar, Gtk::PACK_EXPAND_WIDGET);
  content->set_margin_top(3);
  content->set_margin_bottom(3);
  const BalanceItem copy = item;
  auto& tap = tapArea(*content, balanceRowLabel(item), [this, copy] { openSheet(copy); });
  tap.set_name("balance-row");
  return tap;
}

void NutritionBalanceView::openSheet(const BalanceItem& item) {
  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  body->pack_start(reportLabel(item.text, {.size = 18, .weight = 600}), Gtk::PACK_SHRINK);
  body->pack_start(
      reportLabel(std::string(tierLabel(item.tier())) + " · " + tierDescription(item.tier()),
                  {.size = 13, .color = report_colors::slate}),
      Gtk::PACK_SHRINK);
  const struct {
    const std::vector<GeneShare>& shares;
    std::string heading;
    std::uint32_t color;
  } sides[] = {
      {item.take, "Consider (" + text::formatFixed(item.takeScore(), 2) + ")", kGreen},
      {item.limit, "Be careful with (" + text::formatFixed(item.limitScore(), 2) + ")", kRed},
  };
  for (const auto& side : sides) {
    if (side.shares.empty())
      continue;
    auto& heading = reportLabel(side.heading, {.size = 14, .weight = 600, .color = side.color});
    heading.set_margin_top(10);
    body->pack_start(heading, Gtk::PACK_SHRINK);
    for (const GeneShare& share : side.shares)
      body->pack_start(shareBlock(share), Gtk::PACK_SHRINK);
  }
  auto& note = reportLabel(
      "Per gene: the strongest variant counts in full and extra variants add a little. Two copies "
      "count double; uncommon genotypes ×1.25, very common ones ×0.75; unusual calls ¼.",
      kGrey12);
  note.set_margin_top(12);
  body->pack_start(note, Gtk::PACK_SHRINK);
  showReportSheet(*this, *body);
}

}  // namespace ov
