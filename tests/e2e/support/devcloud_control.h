#pragma once

#include <string>

#include "platform/http/client.h"
#include "platform/json/json.h"

namespace ov::testing {

// One request to the dev cloud's control API; a failed request fails the test and answers null.
json::Json devCloudControl(http::Client& http, http::Method method, const std::string& path,
                           const json::Json& body = nullptr);

// An `AppConfig` row written for the life of this object; the seeded row is put back after.
class AppConfigRow {
 public:
  AppConfigRow(http::Client& http, json::Json row);
  ~AppConfigRow();
  AppConfigRow(const AppConfigRow&) = delete;
  AppConfigRow& operator=(const AppConfigRow&) = delete;

 private:
  http::Client& http_;
  std::string id_;
};

}  // namespace ov::testing
