#include "app/legacy_reports/widgets/open_in_browser.h"

#include "platform/async/false_on_failure.h"
#include "platform/desktop/launcher.h"
#include "platform/log/log.h"

namespace ov {

async::Task<void> openInBrowser(const desktop::Launcher& launcher, std::string url) {
  auto opening = async::falseOnFailure(launcher.openUri(std::move(url)));
  const bool opened = co_await opening;
  if (!opened) {
    log::debugPrint("Could not open a report link");
  }
}

}  // namespace ov
