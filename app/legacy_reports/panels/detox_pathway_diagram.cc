#include "app/legacy_reports/panels/detox_pathway_diagram.h"

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include <algorithm>

#include "app/legacy_reports/panels/pathway_chip_label.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

constexpr int kArrowSpace = 18 + 2 * 6;

Gtk::Label& badge(const std::string& text) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  ui::setWidgetCss(*label,
                   "background-color: #008080; color: white; font-weight: 700; font-size: 10px; "
                   "border-radius: 9999px; padding: 0 5px;");
  label->set_valign(Gtk::ALIGN_CENTER);
  return *label;
}

Gtk::Widget& chipWidget(const PathwayChip& chip, const DetoxPathway::GeneTap& onTap) {
  const StatusSpec& spec = chipLookSpec(chip.look);
  auto* pill = Gtk::manage(new PathwayChipLabel(
      chip.gene, spec.icon, ui::Rgba::fromArgb(spec.color), chip.emphasised,
      chip.look == ChipLook::locked ? report_colors::slate : report_colors::ink,
      chip.moreVariants > 0 ? "+" + std::to_string(chip.moreVariants) : std::string()));
  Gtk::Widget* widget = pill;
  if (chip.tappable && onTap) {
    widget = &tapArea(*pill, chip.spokenLabel, [onTap, gene = chip.gene] { onTap(gene); });
  } else {
    auto* box = Gtk::manage(new Gtk::EventBox());
    box->set_visible_window(false);
    box->add(*pill);
    box->get_accessible()->set_name(chip.spokenLabel);
    widget = box;
  }
  widget->set_name("pathway-chip-" + chip.gene);
  if (!chip.extraText.empty())
    widget->set_tooltip_text(chip.extraText);
  widget->set_halign(Gtk::ALIGN_START);
  return *widget;
}

Gtk::Widget& stageBox(const PathwayStageChips& stage, const DetoxPathway::GeneTap& onGeneTap,
                      const DetoxPathway::GeneTap& onLockedTap) {
  const PathwayStage& info = pathwayStages()[static_cast<std::size_t>(stage.stage)];
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  ui::setWidgetCss(*box,
                   "background-color: #F7FAFA; border: 1px solid #E1E5E8; border-radius: 12px; "
                   "padding: 10px;");
  box->pack_start(reportLabel(std::string(info.title), {.size = 13, .weight = 600}),
                  Gtk::PACK_SHRINK);
  box->pack_start(
      reportLabel(std::string(info.summary), {.size = 11, .color = report_colors::slate}),
      Gtk::PACK_SHRINK);
  auto* chips = Gtk::manage(new ui::WrapBox(6, 6));
  chips->set_margin_top(4);
  for (const PathwayChip& chip : stage.chips)
    chips->add(chipWidget(chip, chip.look == ChipLook::locked ? onLockedTap : onGeneTap));
  box->pack_start(*chips, Gtk::PACK_SHRINK);
  return *box;
}

Gtk::Widget& legend(bool anyLocked, bool anyCounts) {
  auto* entries = Gtk::manage(new ui::WrapBox(14, 6));
  entries->set_margin_top(10);
  for (const PathwayLegendEntry& entry : pathwayLegend(anyLocked, anyCounts)) {
    if (!entry.moreBadge) {
      const StatusSpec& spec = chipLookSpec(entry.look);
      entries->add(*Gtk::manage(
          new PathwayChipLabel(entry.label, spec.icon, ui::Rgba::fromArgb(spec.color))));
      continue;
    }
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
    row->pack_start(badge("+N"), Gtk::PACK_SHRINK);
    row->pack_start(reportLabel(entry.label, {.size = 12}), Gtk::PACK_SHRINK);
    entries->add(*row);
  }
  return *entries;
}

}  // namespace

DetoxPathway::DetoxPathway(std::map<std::string, GeneStatus> statuses, std::set<std::string> locked,
                           std::map<std::string, std::int64_t> lockedCounts, GeneTap onGeneTap,
                           GeneTap onLockedTap)
    // Side by side the stages share the exact width, so every width is a layout of its own.
    : ui::WidthBuilder(
          [](int width) {
            return pathwayArrangement(width) == PathwayArrangement::row ? width : 0;
          },
          [this](int, int width) { return build(width); }),
      statuses_(std::move(statuses)),
      locked_(std::move(locked)),
      lockedCounts_(std::move(lockedCounts)),
      onGeneTap_(std::move(onGeneTap)),
      onLockedTap_(std::move(onLockedTap)) {
  set_name("detox-pathway");
}

Gtk::Widget* DetoxPathway::build(int width) const {
  const auto stages = pathwayChips(statuses_, locked_, lockedCounts_,
                                   onLockedTap_ ? LockedTap::offered : LockedTap::none);
  const bool row = pathwayArrangement(width) == PathwayArrangement::row;
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  auto* flow =
      Gtk::manage(new Gtk::Box(row ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, 6));
  // Side by side, every stage gets the same share of the width.
  const int n = static_cast<int>(stages.size());
  const int stageWidth = n > 0 ? std::max(1, (width - (n - 1) * kArrowSpace) / n) : 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      auto* arrow = Gtk::manage(new ui::Icon(row ? "arrow_forward" : "arrow_downward", 18,
                                             ui::Rgba::fromArgb(report_colors::slate)));
      arrow->set_valign(Gtk::ALIGN_CENTER);
      arrow->set_halign(Gtk::ALIGN_CENTER);
      flow->pack_start(*arrow, Gtk::PACK_SHRINK);
    }
    Gtk::Widget& stage = stageBox(stages[static_cast<std::size_t>(i)], onGeneTap_, onLockedTap_);
    if (row)
      stage.set_size_request(stageWidth, -1);
    flow->pack_start(stage, Gtk::PACK_SHRINK);
  }
  if (n > 0)
    column->pack_start(*flow, Gtk::PACK_SHRINK);
  column->pack_start(legend(!locked_.empty(), !lockedCounts_.empty()), Gtk::PACK_SHRINK);
  column->show_all();
  return column;
}

}  // namespace ov
