#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "app/legacy_reports/widgets/report_text_style.h"

namespace ov {

// Small pieces the nutrition view's parts share.

// A left-aligned, wrapping label in a report text style (managed).
Gtk::Label& reportLabel(const std::string& text, const ReportTextStyle& style);

// A flat button around a managed child that reads as `spokenLabel` to assistive technology.
Gtk::Button& tapArea(Gtk::Widget& child, const std::string& spokenLabel,
                     std::function<void()> onTap);

// Shows `content` (managed) in a bottom sheet of up to 75 % of the window, scrolling, with a
// drag handle; genome links stay hidden in it when they are hidden around `context`.
void showReportSheet(Gtk::Widget& context, Gtk::Widget& content);

}  // namespace ov
