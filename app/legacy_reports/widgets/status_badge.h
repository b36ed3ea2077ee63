#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/legacy_reports/widgets/report_palette.h"
#include "ui/icon.h"
#include "ui/pill.h"

namespace ov {

// A pill in the status colour: its icon and its label (or `label` when given).
class StatusBadge : public ui::Pill {
 public:
  explicit StatusBadge(const StatusSpec& spec,
                       const std::optional<std::string>& label = std::nullopt);

  const Gtk::Label& text() const { return text_; }

 private:
  ui::Icon icon_;
  Gtk::Label text_;
};

}  // namespace ov
