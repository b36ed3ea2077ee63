#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>
#include <vector>

#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Pieces the depression view and its side-effects section share.

// "At a glance", the caption of a glance card.
Gtk::Widget& glanceCaption();
// A line of text led by the status icon in the status colour.
Gtk::Widget& statusLine(const StatusSpec& spec, const std::string& text);

// A card that sums up a group of studies and opens into them.
struct SummaryCardParts {
  std::string title;     // highlighted
  std::string subtitle;  // none when empty
  bool highlightSubtitle = false;
  StatusSpec status;
  std::vector<BarSegment> segments;
  std::string barLabel;
  bool open = false;
  std::function<void()> onToggle;
  // Shown under a divider while the card is open (managed widgets).
  std::vector<Gtk::Widget*> tiles;
};
Gtk::Widget& summaryCard(const SummaryCardParts& parts, const ReportQuery& query);

}  // namespace ov
