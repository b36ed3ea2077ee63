/*
 * Answers the explorer's file requests by passing them to the S3 data service or to a customer's
 * legacy report source.
 */
#include "app/genome_explorer/genome_report_files.h"

#include "app/legacy_reports/legacy_report_source.h"
#include "app/services/s3_data_service.h"

namespace ov {

async::Task<std::vector<json::Json>> StoredGenomeReportFiles::fetchJsonRows(std::string key) {
  auto fetching = files_.fetchS3JsonData(std::move(key));
  co_return co_await fetching;
}

async::Task<std::optional<LegacyReport>> StoredGenomeReportFiles::loadLegacy(
    std::string custID, std::string panel, std::vector<std::string> variants) {
  // As a local of the coroutine, it stays alive until the awaited load has finished.
  const CustomerLegacyReportSource source(files_, std::move(custID), std::move(panel),
                                          std::move(variants));
  auto loading = source.load();
  co_return co_await loading;
}

}  // namespace ov
