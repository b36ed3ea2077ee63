#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <string>

#include "app/legacy_reports/in_app_web_page.h"
#include "app/legacy_reports/legacy_links.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"

namespace ov {

// Opens a web address: the browser of `launcher`, else `inApp` (none when empty), else a message
// to the user. Only http and https addresses are opened.
async::Task<void> openLegacyUrl(const desktop::Launcher& launcher, InAppBrowser inApp,
                                Gtk::Widget& context, std::string url);

// A page of older reports: sections of link cards in a centred column, or a notice when there
// are none.
class LegacyLinksScaffold : public Gtk::Box {
 public:
  // Links open with `launcher` (which outlives the page), else inside with `inApp`.
  LegacyLinksScaffold(LegacyLinksPage page, const desktop::Launcher& launcher, InAppBrowser inApp);

  // Opens one link as a tap on its card does.
  void openLink(const LegacyLink& link);

 private:
  const desktop::Launcher& launcher_;
  InAppBrowser inApp_;
  ui::AppBar appBar_;
  async::TaskScope scope_{"LegacyLinks"};
};

}  // namespace ov
