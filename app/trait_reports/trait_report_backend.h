#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

namespace ov {

namespace cloud {
class CloudClient;
}
class S3DataService;

// What report screens need of the cloud: the report-request operations and the result files.
class TraitReportBackend {
 public:
  // A GraphQL answer: `data` as JSON text (none when absent or null) and the error list.
  struct Answer {
    std::optional<std::string> data;
    json::Json errors = json::Json::array();
    bool hasErrors() const { return errors.is_array() && !errors.empty(); }
  };

  virtual ~TraitReportBackend() = default;
  virtual async::Task<Answer> getReportRequest(std::string reportCustID) = 0;
  virtual async::Task<Answer> createReportRequest(std::string reportType, std::string custID) = 0;
  // The raw response for a storage key or address, whatever its status.
  virtual async::Task<http::Response> getResponse(std::string key) = 0;
  // A status-200 JSON list of objects; throws for anything else.
  virtual async::Task<std::vector<json::Json>> fetchJsonRows(std::string key) = 0;
};

// The signed-in user's GraphQL API (read from the client at each call, so the client may be
// configured later) and the report-file service.
class CloudTraitReportBackend : public TraitReportBackend {
 public:
  // Both outlive the backend.
  CloudTraitReportBackend(cloud::CloudClient& cloud, const S3DataService& files);

  async::Task<Answer> getReportRequest(std::string reportCustID) override;
  async::Task<Answer> createReportRequest(std::string reportType, std::string custID) override;
  async::Task<http::Response> getResponse(std::string key) override;
  async::Task<std::vector<json::Json>> fetchJsonRows(std::string key) override;

 private:
  async::Task<Answer> send(const char* document, json::Json variables);

  cloud::CloudClient& cloud_;
  const S3DataService& files_;
};

// The text of an answer's error list as a message shows it: the messages joined by "; ".
std::string errorListText(const json::Json& errors);

}  // namespace ov
