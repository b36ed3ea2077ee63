/*
 * Serves the shared alert definitions from memory or through one download that concurrent callers
 * join. loadCommonAlerts tries the cache first, then download_, which runs fetch; fetch stores the
 * parsed list and turns failures into an error text.
 */
#include "app/pgx_wizard/common_pgx_alerts_service.h"

#include "platform/async/rethrow_if_cancelled.h"

namespace ov {
namespace {

constexpr auto kCacheLife = std::chrono::hours(24);

}  // namespace

CommonPgxAlertsService::CommonPgxAlertsService(PgxFileSource& files, async::Clock& clock)
    : files_(files), clock_(clock) {}

async::Task<CommonAlertsResult> CommonPgxAlertsService::loadCommonAlerts(
    std::optional<std::string> custID) {
  // A fresh cache answers even when there is no custID.
  if (cached_ && clock_.monotonicNow() - cachedAt_ < kCacheLife)
    co_return CommonAlertsResult{*cached_, std::nullopt};
  if (!custID)
    co_return CommonAlertsResult{{}, "Common alerts need a customer context"};
  // The id is set only between downloads; a caller who joins a running one shares the result
  // fetched under the earlier id.
  if (!download_.inFlight())
    fetchCustID_ = *custID;
  auto joining = download_.get();
  co_return co_await joining;
}

async::Task<CommonAlertsResult> CommonPgxAlertsService::fetch() {
  const std::string custID = fetchCustID_;
  try {
    auto getting = files_.getResponse(kKey, custID);
    http::Response response = co_await getting;
    if (response.status == 404)
      co_return CommonAlertsResult{{},
                                   "Common alerts data not yet available. Please try again later."};
    if (response.status != 200)
      co_return CommonAlertsResult{{}, "Failed to load alerts: " + std::to_string(response.status)};
    std::vector<CommonPgxAlertDefinition> alerts = parseCommonAlerts(response.json());
    // Stored only after parsing succeeds, so a failure is not cached and the next call downloads
    // again.
    cached_ = alerts;
    cachedAt_ = clock_.monotonicNow();
    co_return CommonAlertsResult{std::move(alerts), std::nullopt};
  } catch (const std::exception& e) {
    // Comes first so that a cancellation passes on as an exception instead of becoming an error
    // text.
    async::rethrowIfCancelled();
    co_return CommonAlertsResult{{}, "Failed to load alerts: " + failureText(e)};
  }
}

}  // namespace ov
