#pragma once

#include <optional>
#include <string>

#include "app/models/account_details.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace ov {

namespace cloud {
class CloudClient;
}

// What the genome hub reads from the cloud.
class GenomeHubBackend {
 public:
  struct DetailsAnswer {
    std::optional<AccountDetails> details;
    json::Json errors = json::Json::array();
  };

  virtual ~GenomeHubBackend() = default;
  virtual async::Task<std::string> userEmail() = 0;
  virtual async::Task<DetailsAnswer> getAccountDetails(std::string custID) = 0;
  // TOTP is among the user's enabled multi-factor methods.
  virtual async::Task<bool> totpEnabled() = 0;
  // The `data` of getReportRequestSecure for one report key; none when the answer had errors or
  // no data.
  virtual async::Task<std::optional<json::Json>> getReportRequest(std::string reportCustID) = 0;
};

// The hub's reads through a cloud client.
class CloudGenomeHubBackend : public GenomeHubBackend {
 public:
  explicit CloudGenomeHubBackend(cloud::CloudClient& client) : client_(client) {}
  async::Task<std::string> userEmail() override;
  async::Task<DetailsAnswer> getAccountDetails(std::string custID) override;
  async::Task<bool> totpEnabled() override;
  async::Task<std::optional<json::Json>> getReportRequest(std::string reportCustID) override;

 private:
  cloud::CloudClient& client_;
};

}  // namespace ov
