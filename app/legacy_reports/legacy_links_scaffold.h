#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <string>

#include "app/legacy_reports/legacy_links.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"

namespace ov {

// Opens an address inside the application; false when it could not. The in-app web page
// (openInAppWebPage) unless replaced; an empty one means there is none.
using InAppBrowser = std::function<async::Task<bool>(Gtk::Widget& context, std::string url)>;
void setInAppBrowser(InAppBrowser browser);

// Opens a web address: the browser, else the in-app browser, else a message to the user. Only
// http and https addresses are opened.
async::Task<void> openLegacyUrl(Gtk::Widget& context, std::string url);

// A page of older reports: sections of link cards in a centred column, or a notice when there
// are none.
class LegacyLinksScaffold : public Gtk::Box {
 public:
  explicit LegacyLinksScaffold(LegacyLinksPage page);

  // Opens one link as a tap on its card does.
  void openLink(const LegacyLink& link);

 private:
  ui::AppBar appBar_;
  async::TaskScope scope_{"LegacyLinks"};
};

}  // namespace ov
