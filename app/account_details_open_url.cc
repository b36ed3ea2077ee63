#include "app/account_details_open_url.h"

#include <iostream>

#include "app/l10n/app_localizations.h"
#include "app/legacy_reports/in_app_web_page.h"
#include "platform/async/errors.h"
#include "platform/desktop/launcher.h"
#include "ui/snackbar_host.h"

namespace ov {
namespace {

void tell(Gtk::Widget& context, const std::string& text) {
  if (auto* host = ui::SnackbarHost::of(context))
    host->show(text);
}

// Toolkit diagnostics reach standard output in every build.
void debugPrint(const std::string& line) {
  std::cout << line << std::endl;
}

}  // namespace

async::Task<void> openUrl(Gtk::Widget& context, std::string url) {
  const std::string failed = AppLocalizations::of(context).idOpenUrlFailed(url);
  bool canOpen = false;
  try {
    auto asking = desktop::Launcher::instance().canOpenUri(url);
    canOpen = co_await asking;
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception&) {
    canOpen = false;
  }
  if (!canOpen) {
    debugPrint("Cannot handle the URL: " + url);
    tell(context, failed);
    co_return;
  }
  bool opened = false;
  try {
    auto opening = desktop::Launcher::instance().openUri(url);
    opened = co_await opening;
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception&) {
    opened = false;
  }
  if (!opened) {
    try {
      auto inApp = openInAppWebPage(context, url);
      opened = co_await inApp;
    } catch (const async::CancelledError&) {
      throw;
    } catch (const std::exception&) {
      opened = false;
    }
  }
  if (!opened) {
    debugPrint("Could not launch " + url);
    tell(context, failed);
  }
}

}  // namespace ov
