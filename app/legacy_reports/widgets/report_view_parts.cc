#include "app/legacy_reports/widgets/report_view_parts.h"

#include <atkmm/object.h>
#include <gtkmm/box.h>
#include <gtkmm/separator.h>
#include <gtkmm/togglebutton.h>

#include <memory>

#include "app/genome_explorer/genome_link_suppress.h"
#include "app/legacy_reports/widgets/open_in_browser.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "ui/bottom_sheet.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/label_wrap.h"

namespace ov {

Gtk::Label& reportLabel(const std::string& text, const ReportTextStyle& style) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_xalign(0);
  ui::wrapCheaply(*label);
  ui::setWidgetCss(*label, style.css());
  return *label;
}

Gtk::Box& reportColumn(int spacing) {
  return *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing));
}

Gtk::Widget& reportBullet(const std::string& text) {
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto& dot = reportLabel("•", {.size = 13, .color = report_colors::slate});
  dot.set_valign(Gtk::ALIGN_START);
  line->pack_start(dot, Gtk::PACK_SHRINK);
  line->pack_start(reportLabel(text, {.size = 13}), Gtk::PACK_EXPAND_WIDGET);
  return *line;
}

Gtk::Label& reportOverline(const std::string& text, std::uint32_t color) {
  const ReportTextStyle style{.size = 12, .weight = 600, .color = color};
  auto& label = reportLabel(text, style);
  ui::setWidgetCss(label, style.css() + " letter-spacing: 0.6px;");
  return label;
}

Gtk::Button& tapArea(Gtk::Widget& child, const std::string& spokenLabel,
                     std::function<void()> onTap) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_relief(Gtk::RELIEF_NONE);
  ui::setWidgetCss(*button, "padding: 0; border: none; border-radius: 8px; min-height: 0;");
  button->add(child);
  button->get_accessible()->set_name(spokenLabel);
  button->signal_clicked().connect(std::move(onTap));
  return *button;
}

Gtk::Widget& reportTag(const std::string& text) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_valign(Gtk::ALIGN_CENTER);
  label->set_line_wrap(true);
  ui::setWidgetCss(*label,
                   "color: #607D8B; font-size: 12px; background-color: #F7FAFA; "
                   "border: 1px solid #E1E5E8; border-radius: 6px; padding: 1px 6px;");
  return *label;
}

Gtk::Widget& filterChip(const std::string& text, bool selected, std::function<void()> onTap) {
  auto* chip = Gtk::manage(new Gtk::ToggleButton(text));
  chip->set_active(selected);
  ui::setWidgetCss(*chip, std::string("background-image: none; border-radius: 16px; "
                                      "padding: 4px 12px; min-height: 0; font-size: 13px; ") +
                              (selected ? "background-color: #D9ECEC; border: 1px solid #008080; "
                                          "color: #00606A; font-weight: 600;"
                                        : "background-color: transparent; "
                                          "border: 1px solid #CFD8DC;"));
  // The chip shows the view's state, which the view changes and rebuilds after the tap.
  auto reverting = std::make_shared<bool>(false);
  chip->signal_clicked().connect([chip, selected, reverting, onTap = std::move(onTap)] {
    if (*reverting)
      return;
    *reverting = true;
    chip->set_active(selected);
    *reverting = false;
    onTap();
  });
  return *chip;
}

Gtk::Widget& foldArrow(bool open) {
  auto* arrow = Gtk::manage(new ui::Icon(open ? "expand_less" : "expand_more", 24,
                                         ui::Rgba::fromArgb(report_colors::slate)));
  arrow->set_valign(Gtk::ALIGN_START);
  return *arrow;
}

Gtk::Widget& foldingHead(Gtk::Widget& titles, bool open) {
  auto* head = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  head->pack_start(titles, Gtk::PACK_EXPAND_WIDGET);
  head->pack_end(foldArrow(open), Gtk::PACK_SHRINK);
  head->set_margin_start(16);
  head->set_margin_end(16);
  head->set_margin_top(14);
  head->set_margin_bottom(14);
  return *head;
}

void flipOpen(std::set<std::string>& names, const std::string& name, bool open) {
  if (open)
    names.erase(name);
  else
    names.insert(name);
}

Gtk::Widget& foldingCard(Gtk::Widget& head, const std::string& title, bool open,
                         std::function<void()> onToggle, const std::vector<Gtk::Widget*>& rows) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  auto& tap = tapArea(head, title + (open ? ", open" : ", closed"), std::move(onToggle));
  tap.set_name("folding-card-head-" + title);
  column->pack_start(tap, Gtk::PACK_SHRINK);
  if (open) {
    column->pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
    for (Gtk::Widget* row : rows)
      column->pack_start(*row, Gtk::PACK_SHRINK);
  }
  auto* card = Gtk::manage(new ReportCard(*column, 0));
  card->set_name("folding-card");
  return *card;
}

Gtk::Widget& reportCallout(const std::string& message, const std::string& icon) {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  box->set_name("report-callout");
  auto* picture = Gtk::manage(new ui::Icon(icon, 20, ui::Rgba::fromArgb(report_colors::amber)));
  picture->set_valign(Gtk::ALIGN_START);
  box->pack_start(*picture, Gtk::PACK_SHRINK);
  box->pack_start(reportLabel(message, {.size = 13}), Gtk::PACK_EXPAND_WIDGET);
  ui::setWidgetCss(*box,
                   "background-color: rgba(217, 162, 27, 0.10); border: 1px solid rgba(217, 162, "
                   "27, 0.60); border-radius: 10px; padding: 10px;");
  return *box;
}

std::string segmentsLabel(const std::vector<BarSegment>& segments) {
  std::string label;
  for (const auto& segment : segments) {
    if (!label.empty())
      label += ", ";
    label += legendEntryText(segment);
  }
  return label;
}

Gtk::Button& browserLinkButton(const std::string& label, const std::string& url,
                               const desktop::Launcher& launcher, async::TaskScope& scope) {
  auto* button = Gtk::manage(new Gtk::Button(label));
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_halign(Gtk::ALIGN_START);
  ui::setWidgetCss(*button, "color: #008080; font-size: 12px; padding: 2px 6px; min-height: 0;");
  button->signal_clicked().connect(
      [url, &launcher, &scope] { scope.spawn(openInBrowser(launcher, url)); });
  return *button;
}

ui::SheetOptions reportSheetOptions() {
  ui::SheetOptions options;
  options.extent = {0.25, 0.6, 0.75};
  options.fitContent = true;
  return options;
}

void showReportSheet(Gtk::Widget& context, Gtk::Widget& content, const ui::SheetOptions& options) {
  content.show_all();
  ui::showBottomSheet(context, GenomeLinkSuppress::carry(context, content), options);
}

}  // namespace ov
