#include "app/legacy_reports/widgets/topic_card.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "ui/css.h"

namespace ov {

namespace {

const ReportTextStyle kSlate13{.size = 13, .color = report_colors::slate};

Gtk::Widget& takeHomeBox(const std::vector<TakeHomeBlock>& blocks) {
  auto& box = reportColumn(10);
  box.set_name("take-home-box");
  for (const auto& block : blocks) {
    auto& part = reportColumn(4);
    part.pack_start(reportLabel(block.heading, {.size = 13, .weight = 700}), Gtk::PACK_SHRINK);
    for (const auto& text : block.texts)
      part.pack_start(reportBullet(text), Gtk::PACK_SHRINK);
    box.pack_start(part, Gtk::PACK_SHRINK);
  }
  ui::setWidgetCss(box,
                   "background-color: alpha(#008080, 0.06); border-radius: 8px; padding: 12px;");
  box.set_margin_start(16);
  box.set_margin_end(16);
  box.set_margin_top(4);
  return box;
}

}  // namespace

Gtk::Widget& topicCard(const TopicCardContent& content, std::function<void()> onToggle) {
  const std::string title = content.itemCount
                                ? content.title + " (" + std::to_string(*content.itemCount) + ")"
                                : content.title;
  auto& titles = reportColumn(6);
  auto* top = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  top->pack_start(reportLabel(title, {.size = 16, .weight = 600}), Gtk::PACK_EXPAND_WIDGET);
  top->pack_end(foldArrow(content.open), Gtk::PACK_SHRINK);
  titles.pack_start(*top, Gtk::PACK_SHRINK);
  if (!content.summary.empty())
    titles.pack_start(reportLabel(content.summary, kSlate13), Gtk::PACK_SHRINK);
  for (Gtk::Widget* part : content.headParts)
    titles.pack_start(*part, Gtk::PACK_SHRINK);
  titles.set_margin_start(16);
  titles.set_margin_end(16);
  titles.set_margin_top(16);
  titles.set_margin_bottom(16);

  std::vector<Gtk::Widget*> rows;
  if (!content.takeHome.empty())
    rows.push_back(&takeHomeBox(content.takeHome));
  if (content.items.empty()) {
    auto& none = reportLabel("None of these were in your data.", kSlate13);
    none.set_margin_start(16);
    none.set_margin_end(16);
    rows.push_back(&none);
  }
  rows.insert(rows.end(), content.items.begin(), content.items.end());
  auto& bottom = reportColumn(0);
  bottom.set_size_request(-1, 8);
  rows.push_back(&bottom);
  return foldingCard(titles, title, content.open, std::move(onToggle), rows);
}

}  // namespace ov
