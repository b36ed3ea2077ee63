#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace ov {

// A section heading (18, semibold) with an optional grey subtitle; 24 above, 8 below.
class ReportSectionTitle : public Gtk::Box {
 public:
  explicit ReportSectionTitle(const std::string& title,
                              const std::optional<std::string>& subtitle = std::nullopt);

 private:
  Gtk::Label title_;
  Gtk::Label subtitle_;
};

}  // namespace ov
