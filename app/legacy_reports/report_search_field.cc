#include "app/legacy_reports/report_search_field.h"

#include "ui/css.h"

namespace ov {

ReportSearchField::ReportSearchField(const std::string& hint,
                                     std::function<void(const ReportQuery&)> onChanged)
    : ui::SearchField(hint), onChanged_(std::move(onChanged)) {
  set_name("report-search-field");
  set_input_purpose(Gtk::INPUT_PURPOSE_FREE_FORM);
  ui::addClasses(*this, {"ov-framed"});
  signal_query_changed().connect([this](const std::string& text) {
    if (showsClearButton()) {
      set_icon_tooltip_text("Clear search", Gtk::ENTRY_ICON_SECONDARY);
    }
    if (onChanged_) {
      onChanged_(ReportQuery(text));
    }
  });
}

}  // namespace ov
