#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "ui/app_bar.h"

namespace ov {

// The page a link opens while the part of the application it leads to is not built yet.
class NotAvailablePage : public Gtk::Box {
 public:
  explicit NotAvailablePage(const std::string& title);

 private:
  ui::AppBar appBar_;
  Gtk::Label message_;
};

}  // namespace ov
