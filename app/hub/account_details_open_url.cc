/*
 * Opens a page in steps: it asks whether the launcher can handle the address, tries the launcher,
 * then tries the in-app page. A failure at any step counts as false, and the user sees one message
 * at the end.
 */
#include "app/hub/account_details_open_url.h"

#include "app/l10n/app_localizations.h"
#include "app/legacy_reports/in_app_web_page.h"
#include "platform/async/false_on_failure.h"
#include "platform/desktop/launcher.h"
#include "platform/log/log.h"
#include "platform/log/redact.h"
#include "ui/snackbar_host.h"

namespace ov {
namespace {

void tell(Gtk::Widget& context, const std::string& text) {
  if (auto* host = ui::SnackbarHost::of(context))
    host->show(text);
}

const log::Logger kLog{"GenomeHub"};

// Written in every build, so never with an address, a token or a whole id in it.
void debugPrint(const std::string& line) {
  kLog.print(log::redact(line));
}

}  // namespace

// The context is used again after each wait, so the widget has to outlive the task or the task has
// to be cancelled first.
async::Task<void> openUrl(const desktop::Launcher& launcher, Gtk::Widget& context,
                          std::string url) {
  const std::string failed = AppLocalizations::of(context).idOpenUrlFailed(url);
  auto asking = async::falseOnFailure(launcher.canOpenUri(url));
  const bool canOpen = co_await asking;
  // An address the launcher cannot handle ends here; the in-app page is tried only after a launch
  // that failed.
  if (!canOpen) {
    debugPrint("Cannot handle the URL: " + url);
    tell(context, failed);
    co_return;
  }
  auto opening = async::falseOnFailure(launcher.openUri(url));
  bool opened = co_await opening;
  if (!opened) {
    auto inApp = async::falseOnFailure(inAppWebPages(launcher)(context, url));
    opened = co_await inApp;
  }
  if (!opened) {
    debugPrint("Could not launch " + url);
    tell(context, failed);
  }
}

}  // namespace ov
