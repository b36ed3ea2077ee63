#include "cloud/auth/aws_json_api.h"

#include "cloud/auth/auth_exception.h"
#include "platform/http/http_error.h"
#include "platform/log/log.h"

namespace ov::cloud {
namespace {

const log::Logger kLog("CloudAuth");

}  // namespace

AwsJsonApi::AwsJsonApi(http::Client& http, std::string endpoint, std::string targetPrefix)
    : http_(http), endpoint_(std::move(endpoint)), targetPrefix_(std::move(targetPrefix)) {
  if (!endpoint_.ends_with("/")) {
    endpoint_ += "/";
  }
}

async::Task<json::Json> AwsJsonApi::call(std::string operation, json::Json body) const {
  http::Request request = http::Request::post(endpoint_);
  request.setBody(body.dump(), "application/x-amz-json-1.1");
  request.headers.set("X-Amz-Target", targetPrefix_ + "." + operation);
  http::Response response;
  try {
    auto sending = http_.send(std::move(request));
    response = co_await sending;
  } catch (const http::HttpError& error) {
    kLog.print(operation + " failed: " + error.what());
    throw AuthException(AuthErrorKind::network, "A network error occurred.");
  }
  json::Json answer;
  try {
    answer = json::Json::parse(response.body.empty() ? "{}" : response.body);
  } catch (const nlohmann::json::exception&) {
    answer = json::Json::object();
  }
  if (response.ok()) {
    co_return answer;
  }
  std::string type;
  std::string message = "The service answered " + std::to_string(response.status) + ".";
  if (answer.is_object()) {
    if (auto it = answer.find("__type"); it != answer.end() && it->is_string()) {
      type = it->get<std::string>();
    }
    for (const char* key : {"message", "Message"}) {
      if (auto it = answer.find(key); it != answer.end() && it->is_string()) {
        message = it->get<std::string>();
      }
    }
  }
  if (type.empty()) {
    if (auto header = response.headers.get("x-amzn-ErrorType")) {
      type = header->substr(0, header->find(':'));
    }
  }
  kLog.print(operation + " answered " + std::to_string(response.status) + " " + type);
  throw AuthException::fromService(type, message);
}

}  // namespace ov::cloud
