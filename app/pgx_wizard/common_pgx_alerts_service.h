#pragma once

#include <optional>
#include <string>

#include "app/pgx_wizard/common_pgx_alert.h"
#include "app/pgx_wizard/pgx_file_source.h"
#include "platform/async/clock.h"
#include "platform/async/shared_task.h"
#include "platform/async/task.h"

namespace ov {

// The shared definitions file "reports/common/common_pgx_alerts.json", read for the whole
// process: one object made by the composition root and handed to every wizard. A read list is
// kept for 24 hours; while one download runs, later callers wait for it.
class CommonPgxAlertsService {
 public:
  static constexpr const char* kKey = "reports/common/common_pgx_alerts.json";

  CommonPgxAlertsService(PgxFileSource& files, async::Clock& clock);

  // The definitions; never fails (a failure is an empty list with an error). The custID only
  // lets the report-file service sign the download; the file is the same for everyone.
  async::Task<CommonAlertsResult> loadCommonAlerts(std::optional<std::string> custID);

 private:
  async::Task<CommonAlertsResult> fetch();

  PgxFileSource& files_;
  async::Clock& clock_;
  std::optional<std::vector<CommonPgxAlertDefinition>> cached_;
  async::Clock::MonotonicTime cachedAt_{};
  std::string fetchCustID_;
  async::SharedTask<CommonAlertsResult> download_{[this] { return fetch(); }};
};

}  // namespace ov
