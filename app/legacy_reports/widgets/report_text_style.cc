#include "app/legacy_reports/widgets/report_text_style.h"

#include "platform/text/number_format.h"
#include "ui/palette.h"

namespace ov {

// CSS handed to GTK: its numbers take a point whatever the locale says.
std::string ReportTextStyle::css() const {
  return "font-size: " + text::formatDecimal(size) + "px; font-weight: " + std::to_string(weight) +
         "; color: " + ui::Rgba::fromArgb(color).css() + ";";
}

}  // namespace ov
