/*
 * Sends requests to the dev cloud's control API and blocks until each is answered; `AppConfigRow`
 * uses this to post a row on construction and delete it by id on destruction.
 */
#include "tests/e2e/support/devcloud_control.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/async/run_until_complete.h"
#include "tests/cloud/support/devcloud_session.h"

namespace ov::testing {

json::Json devCloudControl(http::Client& http, http::Method method, const std::string& path,
                           const json::Json& body) {
  http::Request request{method, DevCloud::control(path)};
  // The control API refuses a POST that is not JSON, even one without a body.
  if (!body.is_null() || method == http::Method::Post) {
    request.headers.set("Content-Type", "application/json");
  }
  if (!body.is_null()) {
    request.body = body.dump();
  }
  const http::Response response = async::runUntilComplete(http.send(std::move(request)));
  EXPECT_EQ(response.status, 200) << path << ": " << response.body;
  // EXPECT lets the test run on, so any status but 200 hands the caller a null value instead of a
  // parsed error body.
  return response.status == 200 ? response.json() : json::Json();
}

AppConfigRow::AppConfigRow(http::Client& http, json::Json row)
    : http_(http), id_(row.value("id", "")) {
  devCloudControl(http_, http::Method::Post, "/app-config", row);
}

AppConfigRow::~AppConfigRow() {
  devCloudControl(http_, http::Method::Delete, "/app-config?id=" + id_);
}

}  // namespace ov::testing
