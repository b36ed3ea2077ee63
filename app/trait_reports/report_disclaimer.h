#pragma once

namespace Gtk {
class Label;
}

namespace ov {

inline constexpr const char* kReportDisclaimer =
    "This report is for informational purposes only and is not intended to diagnose, treat or "
    "cure any disease or condition.";

// The disclaimer under every trait report view: grey, italic, small, centred, wrapping.
Gtk::Label* makeReportDisclaimer();

}  // namespace ov
