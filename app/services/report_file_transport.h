#pragma once

#include "app/services/s3_data_service.h"
#include "platform/http/client.h"

namespace ov {

namespace cloud {
class CloudClient;
}

// The report-file service's network: GraphQL as the signed-in user through the cloud client, and
// plain GETs of the signed addresses.
class ReportFileTransport : public S3DataService::Transport {
 public:
  ReportFileTransport(cloud::CloudClient& cloud, std::string reportsBucket);

  async::Task<S3DataService::GraphQLAnswer> query(std::string document,
                                                  json::Json variables) override;
  async::Task<http::Response> get(std::string url) override;
  std::string reportsBucket() const override { return reportsBucket_; }

 private:
  cloud::CloudClient& cloud_;
  http::Client http_;
  std::string reportsBucket_;
};

}  // namespace ov
