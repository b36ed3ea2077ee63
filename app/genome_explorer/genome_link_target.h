#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/models/account_details.h"

namespace Gtk {
class Widget;
}

namespace ov {

// Builds a new report screen (a managed widget) for one panel.
using ReportScreenBuilder = std::function<Gtk::Widget*()>;
// The hub's report screens by panel key.
using ReportScreens = std::map<std::string, ReportScreenBuilder>;

// The genome that genome links open.
struct GenomeLinkTarget {
  std::string custID;
  std::string accountType;
  AccountDetails details;
  ReportScreens reportScreens;
  std::string sex;
};

}  // namespace ov
