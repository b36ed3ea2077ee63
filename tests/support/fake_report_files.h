#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/services/s3_data_service.h"

namespace ov::testing {

// Report-file transport that answers from memory and records what was asked.
class FakeReportFiles : public S3DataService::Transport {
 public:
  struct Call {
    std::string document;
    json::Json variables;
  };

  // The next GraphQL answer.
  S3DataService::GraphQLAnswer answer;
  // GET answers by address; an address not listed answers 404.
  std::map<std::string, http::Response> files;

  std::vector<Call> queries;
  std::vector<std::string> gets;
  std::string bucket = "orvanta-reports-dev";

  std::string reportsBucket() const override { return bucket; }

  async::Task<S3DataService::GraphQLAnswer> query(std::string document,
                                                  json::Json variables) override {
    queries.push_back({std::move(document), std::move(variables)});
    co_return answer;
  }

  async::Task<http::Response> get(std::string url) override {
    gets.push_back(url);
    auto it = files.find(url);
    if (it == files.end()) {
      co_return http::Response{404, "Not Found", {}, ""};
    }
    co_return it->second;
  }

  // An answer listing these files ({key, url?, error?}) with `files` encoded as JSON text.
  static S3DataService::GraphQLAnswer filesAnswer(const json::Json& files) {
    json::Json data = {{"getReportFileUrlsSecure", {{"expiresIn", 900}, {"files", files.dump()}}}};
    return {data.dump(), json::Json::array()};
  }
};

}  // namespace ov::testing
