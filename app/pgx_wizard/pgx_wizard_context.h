#pragma once

#include <functional>
#include <string>

#include "platform/async/task.h"

namespace ov {

class CommonPgxAlertsService;
class PgxFileSource;

// What a wizard screen needs from whoever opens it; the composition root makes one.
struct PgxWizardContext {
  PgxFileSource& files;
  // The process-wide definitions cache.
  CommonPgxAlertsService& commonAlerts;
  // The installation's support address, named in messages and the support mail.
  std::string supportAddress;
  // "https://" and the installation's legacy report web site host.
  std::string legacyReportsOrigin;
  // The desktop's URL launcher: whether it takes the address, and opening it.
  std::function<async::Task<bool>(std::string url)> canOpenUrl;
  std::function<async::Task<bool>(std::string url)> openUrl;
};

}  // namespace ov
