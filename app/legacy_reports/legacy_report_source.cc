#include "app/legacy_reports/legacy_report_source.h"

#include "app/services/s3_data_service.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"

namespace ov {
namespace {

LegacyReport parseDocument(const json::Json& document) {
  if (!document.is_object()) {
    throw json::TypeError("A report document must be a JSON object, not " +
                          std::string(document.type_name()));
  }
  return LegacyReport::fromJson(document);
}

}  // namespace

CustomerLegacyReportSource::CustomerLegacyReportSource(const S3DataService& files,
                                                       std::string custID, std::string panel,
                                                       std::vector<std::string> variants)
    : files_(files),
      custID_(std::move(custID)),
      panel_(std::move(panel)),
      variants_(std::move(variants)) {}

std::vector<std::string> CustomerLegacyReportSource::variantsFor(std::string_view accountType,
                                                                 std::optional<bool> imputed) {
  if (accountType == "WGS") {
    return {"wgs"};
  }
  if (imputed.value_or(false)) {
    return {"imputed", "microarray"};
  }
  return {"microarray"};
}

std::string CustomerLegacyReportSource::storageKey(std::string_view panel, std::string_view variant,
                                                   std::string_view custID) {
  std::string key = "reports/legacy/";
  key.append(panel).append("/").append(panel).append("_").append(variant).append("_");
  key.append(custID).append(".json");
  return key;
}

async::Task<std::optional<LegacyReport>> CustomerLegacyReportSource::load() const {
  std::vector<std::string> keys;
  for (const std::string& variant : variants_) {
    keys.push_back(storageKey(panel_, variant, custID_));
  }
  auto asking = files_.fileAddresses(custID_, keys, true);
  std::vector<S3DataService::FileAddress> files = co_await asking;
  const std::string* first = nullptr;
  for (const auto& file : files) {
    if (file.url) {
      first = &*file.url;
      break;
    }
    // A file the service refuses exists but cannot be read: that is a failure, not "no report".
    if (file.error) {
      throw std::runtime_error("Report file rejected: " + *file.error);
    }
  }
  if (first == nullptr) {
    co_return std::nullopt;
  }
  auto fetching = files_.download(*first);
  http::Response response = co_await fetching;
  if (response.status != 200) {
    throw std::runtime_error("Could not download report: HTTP " + std::to_string(response.status));
  }
  co_return parseDocument(json::Json::parse(S3DataService::asUtf8(std::move(response)).text()));
}

std::string SampleLegacyReportSource::assetPathFor(std::string_view panel) {
  return "assets/demo/legacy/" + std::string(panel) + "_sample.json";
}

async::Task<std::optional<LegacyReport>> SampleLegacyReportSource::load() const {
  co_return parseDocument(assets_.readJson(assetPath_));
}

async::Task<std::optional<LegacyReport>> CombinedLegacyReportSource::load() const {
  auto loadingPrimary = primary_->load();
  std::optional<LegacyReport> primary = co_await loadingPrimary;
  if (!primary) {
    co_return std::nullopt;
  }
  std::map<std::string, LegacyReport> loaded;
  for (const auto& [name, source] : companions_) {
    try {
      auto loading = source->load();
      std::optional<LegacyReport> companion = co_await loading;
      if (companion) {
        loaded.emplace(name, std::move(*companion));
      }
    } catch (const std::exception& error) {
      async::rethrowIfCancelled();
      log::debugPrint("Companion report " + name + " failed to load: " + error.what());
    }
  }
  co_return primary->withCompanions(std::move(loaded));
}

}  // namespace ov
