#include "app/legacy_reports/widgets/report_text_style.h"

#include "ui/palette.h"

namespace ov {

namespace {

std::string number(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::string ReportTextStyle::css() const {
  return "font-size: " + number(size) + "px; font-weight: " + std::to_string(weight) +
         "; color: " + ui::Rgba::fromArgb(color).css() + ";";
}

}  // namespace ov
