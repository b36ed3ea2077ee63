#include "app/twin_chat/rura_riva_service.h"

#include <glib.h>

#include <algorithm>

#include "app/twin_chat/abort_timer.h"
#include "app/twin_chat/rura_riva_exception.h"
#include "cloud/api/rest_headers.h"
#include "platform/async/clock.h"
#include "platform/http/http_error.h"
#include "platform/http/url_policy.h"
#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

using json::Json;

std::string escaped(std::string_view text) {
  char* out = g_uri_escape_string(std::string(text).c_str(), nullptr, FALSE);
  std::string result = out;
  g_free(out);
  return result;
}

text::Instant nowOf(const async::Clock& clock) {
  return std::chrono::time_point_cast<std::chrono::microseconds>(clock.now());
}

}  // namespace

std::optional<std::string> RuraRivaService::baseUrlFrom(std::string_view configDocument) {
  Json document = Json::parse(configDocument, nullptr, false);
  if (document.is_discarded() || !document.is_object())
    return std::nullopt;
  auto custom = document.find("custom");
  if (custom == document.end() || !custom->is_object())
    return std::nullopt;
  auto url = custom->find("ruraRivaUrl");
  if (url == custom->end() || !url->is_string())
    return std::nullopt;
  std::string base = url->get<std::string>();
  while (!base.empty() && base.back() == '/')
    base.pop_back();
  if (!http::isSecureUrl(base))
    return std::nullopt;
  return base;
}

std::optional<std::string> RuraRivaService::baseUrlFrom(
    std::string_view configDocument, const std::optional<std::string>& installed) {
  if (!installed)
    return baseUrlFrom(configDocument);
  std::string base = *installed;
  while (!base.empty() && base.back() == '/')
    base.pop_back();
  if (!http::isSecureUrl(base))
    return std::nullopt;
  return base;
}

RuraRivaService::RuraRivaService(Dependencies dependencies) : deps_(std::move(dependencies)) {}

RuraRivaService::~RuraRivaService() = default;

std::string RuraRivaService::uri(
    std::string_view path, const std::vector<std::pair<std::string, std::string>>& query) const {
  std::string out = deps_.baseUrl + std::string(path);
  char separator = '?';
  for (const auto& [key, value] : query) {
    out += separator + escaped(key) + "=" + escaped(value);
    separator = '&';
  }
  return out;
}

std::string RuraRivaService::sessionPath(std::string_view sessionId) {
  return "/sessions/" + escaped(sessionId);
}

async::Task<Json> RuraRivaService::call(http::Request request,
                                        std::optional<std::chrono::milliseconds> limit) {
  auto token = deps_.idToken();
  std::string idToken = co_await token;
  const http::Headers headers = cloud::restHeaders(idToken);
  for (const auto& [name, value] : headers.fields())
    request.headers.set(name, value);
  async::Cancellable abort = async::Cancellable::create();
  AbortTimer timer(abort);
  if (limit) {
    request.abortSignal = abort;
    timer.restart(*limit);
  }
  std::exception_ptr failure;
  http::Response response;
  try {
    auto sending = http_.send(std::move(request));
    response = co_await sending;
  } catch (...) {
    failure = std::current_exception();
    if (timer.expired()) {
      failure = std::make_exception_ptr(
          http::HttpError(http::HttpError::Kind::Timeout, "The chat did not answer in time"));
    }
  }
  timer.stop();
  if (failure)
    std::rethrow_exception(failure);
  if (response.status != 200)
    throw RuraRivaException::fromAnswer(response.status, response.text(), deps_.zoneId);
  std::string text = response.text();
  if (text::trim(text).empty())
    co_return Json::object();
  co_return Json::parse(text);
}

async::Task<ChatStatus> RuraRivaService::status(std::optional<std::string> lang,
                                                std::optional<std::string> custID) {
  std::vector<std::pair<std::string, std::string>> query;
  if (lang)
    query.emplace_back("lang", *lang);
  if (custID)
    query.emplace_back("custID", *custID);
  auto calling = call(http::Request::get(uri("/status", query)), deps_.limits.request);
  Json answer = co_await calling;
  co_return ChatStatus::fromJson(answer);
}

async::Task<ChatConsent> RuraRivaService::acceptConsent(std::string version, std::string lang) {
  Json body = {{"version", version}, {"lang", lang}, {"platform", "linux"}};
  if (!deps_.appVersion.empty())
    body["appVersion"] = deps_.appVersion;
  http::Request request = http::Request::post(uri("/consent"));
  request.setJson(body);
  auto calling = call(std::move(request), deps_.limits.request);
  Json answer = co_await calling;
  std::optional<ChatConsent> consent;
  if (answer.is_object() && answer.contains("consent"))
    consent = ChatConsent::fromJson(answer["consent"]);
  if (consent)
    co_return *consent;
  ChatConsent accepted;
  accepted.version = std::move(version);
  accepted.accepted = true;
  co_return accepted;
}

std::unique_ptr<ChatStream> RuraRivaService::send(ChatRequest chat) {
  Json body = {{"custID", chat.custID}};
  if (chat.continueAnswer)
    body["continue"] = true;
  else
    body["message"] = chat.message;
  if (chat.sessionId)
    body["sessionId"] = *chat.sessionId;
  if (chat.panel)
    body["panel"] = *chat.panel;
  body["lang"] = chat.lang;
  if (chat.deep)
    body["deep"] = true;
  auto makeRequest = [url = uri("/chat"), body = std::move(body),
                      idToken = deps_.idToken]() -> async::Task<http::Request> {
    auto token = idToken();
    std::string value = co_await token;
    http::Request request = http::Request::post(url);
    request.setJson(body);
    const http::Headers headers = cloud::restHeaders(value);
    for (const auto& [name, header] : headers.fields())
      request.headers.set(name, header);
    co_return request;
  };
  auto refusal = [zone = deps_.zoneId](int status, const std::string& text) {
    return std::make_exception_ptr(RuraRivaException::fromAnswer(status, text, zone));
  };
  return std::make_unique<ChatStream>(std::move(makeRequest), std::move(refusal),
                                      deps_.limits.headers, deps_.limits.lineIdle);
}

async::Task<std::vector<ChatSession>> RuraRivaService::sessions(std::string custID,
                                                                std::string query) {
  std::vector<std::pair<std::string, std::string>> params{{"custID", custID}};
  std::string trimmed(text::trim(query));
  if (!trimmed.empty())
    params.emplace_back("q", trimmed);
  auto calling = call(http::Request::get(uri("/sessions", params)), std::nullopt);
  Json answer = co_await calling;
  std::vector<ChatSession> list;
  if (!answer.is_object())
    throw json::TypeError("sessions answer is not an object");
  auto found = answer.find("sessions");
  if (found != answer.end() && !found->is_null()) {
    if (!found->is_array())
      throw json::TypeError("sessions is not a list");
    text::Instant now = nowOf(*deps_.clock);
    for (const Json& item : *found)
      list.push_back(ChatSession::fromJson(item, now));
  }
  bool anyPinned = std::any_of(list.begin(), list.end(), [](const auto& s) { return s.pinned; });
  if (trimmed.empty() && !anyPinned) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
  }
  co_return list;
}

async::Task<std::vector<ChatTurn>> RuraRivaService::turns(std::string custID,
                                                          std::string sessionId) {
  auto calling =
      call(http::Request::get(uri(sessionPath(sessionId), {{"custID", custID}})), std::nullopt);
  Json answer = co_await calling;
  if (!answer.is_object())
    throw json::TypeError("turns answer is not an object");
  std::vector<ChatTurn> list;
  auto found = answer.find("turns");
  if (found != answer.end() && !found->is_null()) {
    if (!found->is_array())
      throw json::TypeError("turns is not a list");
    for (const Json& item : *found)
      list.push_back(ChatTurn::fromJson(item));
  }
  co_return list;
}

async::Task<void> RuraRivaService::updateSession(std::string custID, std::string sessionId,
                                                 std::optional<std::string> title,
                                                 std::optional<bool> pinned) {
  Json body = Json::object();
  if (title)
    body["title"] = *title;
  if (pinned)
    body["pinned"] = *pinned;
  http::Request request = http::Request::post(uri(sessionPath(sessionId), {{"custID", custID}}));
  request.setJson(body);
  auto calling = call(std::move(request), std::nullopt);
  co_await calling;
}

async::Task<void> RuraRivaService::deleteSession(std::string custID, std::string sessionId) {
  auto calling =
      call(http::Request::del(uri(sessionPath(sessionId), {{"custID", custID}})), std::nullopt);
  co_await calling;
}

async::Task<std::int64_t> RuraRivaService::deleteAll(std::string custID) {
  auto calling = call(http::Request::del(uri("/sessions", {{"custID", custID}})), std::nullopt);
  Json answer = co_await calling;
  if (!answer.is_object())
    co_return 0;
  co_return json::optInt(answer, "deleted").value_or(0);
}

async::Task<void> RuraRivaService::rate(std::string custID, std::string sessionId,
                                        std::string turnId, std::optional<std::string> rating,
                                        std::string comment) {
  Json body = {{"custID", custID}, {"sessionId", sessionId}, {"turnId", turnId}};
  body["rating"] = rating ? Json(*rating) : Json(nullptr);
  std::string trimmed(text::trim(comment));
  if (!trimmed.empty())
    body["comment"] = trimmed;
  http::Request request = http::Request::post(uri("/feedback"));
  request.setJson(body);
  auto calling = call(std::move(request), std::nullopt);
  co_await calling;
}

async::Task<bool> RuraRivaService::setPractitioner(bool practitioner) {
  http::Request request = http::Request::post(uri("/settings"));
  request.setJson({{"practitioner", practitioner}});
  auto calling = call(std::move(request), deps_.limits.request);
  Json answer = co_await calling;
  co_return answer.is_object() && answer.value("practitioner", Json()) == Json(true);
}

}  // namespace ov
