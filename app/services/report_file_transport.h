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
  explicit ReportFileTransport(cloud::CloudClient& cloud);

  async::Task<S3DataService::GraphQLAnswer> query(std::string document,
                                                  json::Json variables) override;
  async::Task<http::Response> get(std::string url) override;

 private:
  cloud::CloudClient& cloud_;
  http::Client http_;
};

}  // namespace ov
