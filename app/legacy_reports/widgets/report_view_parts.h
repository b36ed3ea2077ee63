#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_text_style.h"
#include "platform/async/task_scope.h"
#include "ui/bottom_sheet.h"

namespace ov {
namespace desktop {
class Launcher;
}

// Small pieces the panel views share.

// A left-aligned, wrapping label in a report text style (managed).
Gtk::Label& reportLabel(const std::string& text, const ReportTextStyle& style);

// A vertical box with `spacing` between its children (managed).
Gtk::Box& reportColumn(int spacing);

// A bullet line: a grey dot and the wrapping text (managed).
Gtk::Widget& reportBullet(const std::string& text);

// A card's small capitalised heading, semibold with wider letter spacing (managed).
Gtk::Label& reportOverline(const std::string& text, std::uint32_t color = report_colors::slate);

// A flat button around a managed child that reads as `spokenLabel` to assistive technology.
Gtk::Button& tapArea(Gtk::Widget& child, const std::string& spokenLabel,
                     std::function<void()> onTap);

// A small neutral label: grey text on a light chip with a thin border (managed).
Gtk::Widget& reportTag(const std::string& text);

// A chip of a single-choice or on/off filter: a toggle button that shows whether it is selected
// (managed). `onTap` runs when the user presses it.
Gtk::Widget& filterChip(const std::string& text, bool selected, std::function<void()> onTap);

// The fold icon of an expandable card: pointing up when open.
Gtk::Widget& foldArrow(bool open);

// The head of an expandable card: `titles` (managed) beside the fold arrow, inset 16 and 14.
Gtk::Widget& foldingHead(Gtk::Widget& titles, bool open);

// What a tap on an expandable card does to the set of open names: an open one closes, a closed
// one opens.
void flipOpen(std::set<std::string>& names, const std::string& name, bool open);

// An expandable card: `head` (managed) is one tap area that flips the card and reads as `title`
// with ", open" or ", closed"; while open, a divider and `rows` (managed) follow it.
Gtk::Widget& foldingCard(Gtk::Widget& head, const std::string& title, bool open,
                         std::function<void()> onToggle, const std::vector<Gtk::Widget*>& rows);

// A notice in an amber-tinted box: the icon in amber beside the message (managed).
Gtk::Widget& reportCallout(const std::string& message, const std::string& icon);

// The spoken label of a proportion bar: "Typical 3, Not read 1".
std::string segmentsLabel(const std::vector<BarSegment>& segments);

// A small teal text button that opens `url` in the browser of `launcher` within `scope`
// (managed); both outlive the button.
Gtk::Button& browserLinkButton(const std::string& label, const std::string& url,
                               const desktop::Launcher& launcher, async::TaskScope& scope);

// The sheet of a report view: as tall as its content within 25 to 75 % of the window.
ui::SheetOptions reportSheetOptions();

// Shows `content` (managed) in a scrolling bottom sheet with a drag handle; genome links stay
// hidden in it when they are hidden around `context`.
void showReportSheet(Gtk::Widget& context, Gtk::Widget& content,
                     const ui::SheetOptions& options = reportSheetOptions());

}  // namespace ov
