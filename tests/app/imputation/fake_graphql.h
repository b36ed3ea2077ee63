#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/imputation/data_request_documents.h"
#include "app/imputation/data_request_gateway.h"
#include "platform/async/completer.h"

namespace ov::test {

// The report requests of a GraphQL API as a list the test edits; look-ups answer from it, creations
// add to it. Errors, a held answer and the form of "reportRequest" are set by the test.
class FakeGraphQL {
 public:
  std::vector<json::Json> requests;
  std::vector<cloud::GraphQLRequest> sent;
  // Answered to the next sends instead, one each, while there are any.
  std::vector<cloud::GraphQLResponse> scripted;
  // "reportRequest" as JSON text this many times over.
  int textLayers = 0;
  // Sends wait until release() while this holds.
  bool hold = false;

  GraphQLSend send() {
    return [this](cloud::GraphQLRequest request) { return reply(this, std::move(request)); };
  }

  void release() {
    hold = false;
    gate_.complete(true);
    gate_ = async::Completer<bool>();
  }

  int lookUps() const { return count(kRequestsByGenomeDocument); }
  int creations() const {
    return count(kCreateImputationDocument) + count(kCreateReportRequestDocument);
  }

  static cloud::GraphQLResponse withErrors(const std::string& message) {
    cloud::GraphQLResponse response;
    response.errors.push_back({message, "BadRequest", nullptr});
    return response;
  }

 private:
  int count(const char* document) const {
    int n = 0;
    for (const auto& request : sent)
      n += request.document == document;
    return n;
  }

  static async::Task<cloud::GraphQLResponse> reply(FakeGraphQL* self,
                                                   cloud::GraphQLRequest request) {
    self->sent.push_back(request);
    if (self->hold) {
      auto waiting = self->gate_.wait();
      co_await waiting;
    }
    if (!self->scripted.empty()) {
      cloud::GraphQLResponse response = self->scripted.front();
      self->scripted.erase(self->scripted.begin());
      co_return response;
    }
    cloud::GraphQLResponse response;
    if (request.document == kRequestsByGenomeDocument) {
      json::Json list = json::Json::array();
      for (const json::Json& r : self->requests) {
        if (r.value("custID", "") == request.variables["custID"] &&
            r.value("reportType", "") == request.variables["reportType"])
          list.push_back(r);
      }
      json::Json field = list;
      for (int i = 0; i < self->textLayers; ++i)
        field = json::Json(field.dump());
      response.data = {
          {"getReportRequestSecure", {{"found", !list.empty()}, {"reportRequest", field}}}};
    } else {
      json::Json record{{"report_custID", request.variables["report_custID"]},
                        {"reportType", request.variables["reportType"]},
                        {"custID", request.variables["custID"]},
                        {"status", "pending"},
                        {"request_createdAt", "2026-12-15T06:00:00.000Z"}};
      self->requests.push_back(record);
      response.data = {{"createReportRequestSecure", record}};
    }
    co_return response;
  }

  async::Completer<bool> gate_;
};

}  // namespace ov::test
