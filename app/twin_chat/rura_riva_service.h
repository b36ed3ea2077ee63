#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/twin_chat/chat_records.h"
#include "app/twin_chat/chat_stream.h"
#include "platform/async/task.h"
#include "platform/http/client.h"

namespace ov {

namespace async {
class Clock;
}

// The question (or continue request) of one streamed answer.
struct ChatRequest {
  bool continueAnswer = false;  // sends "continue": true instead of the message
  std::string custID;
  bool deep = false;
  std::string lang;
  std::string message;
  std::optional<std::string> panel;
  std::optional<std::string> sessionId;
};

// The client of the report chat REST service. It keeps nothing between calls; every call carries
// the REST authorisation headers. A status other than 200 throws RuraRivaException; no answer at
// all (network, time-out, unreadable body, no tokens) throws the underlying error unchanged.
class RuraRivaService {
 public:
  struct Limits {
    std::chrono::milliseconds request{std::chrono::seconds(15)};   // status, consent, settings
    std::chrono::milliseconds headers{std::chrono::seconds(30)};   // /chat status and headers
    std::chrono::milliseconds lineIdle{std::chrono::seconds(60)};  // /chat between lines
  };

  struct Dependencies {
    std::string baseUrl;  // from baseUrlFrom()
    // The signed-in user's ID token; throws when there is none.
    std::function<async::Task<std::string>()> idToken;
    // Version and build number joined by "+"; empty when unknown.
    std::string appVersion;
    async::Clock* clock = nullptr;  // required: stands in for a session's missing time
    std::string zoneId;             // local time zone of the limit texts; empty: the system's
    Limits limits;
  };

  // The configuration document's custom.ruraRivaUrl without its trailing "/": none when the
  // document, its `custom` object or that text is missing, or when the address is neither https
  // nor plain http to a loopback host.
  static std::optional<std::string> baseUrlFrom(std::string_view configDocument);
  // The installation's own address of the service when it names one (a test run's dev cloud),
  // else the configuration's; trailing "/" removed either way.
  static std::optional<std::string> baseUrlFrom(std::string_view configDocument,
                                                const std::optional<std::string>& installed);

  explicit RuraRivaService(Dependencies dependencies);
  ~RuraRivaService();
  RuraRivaService(const RuraRivaService&) = delete;
  RuraRivaService& operator=(const RuraRivaService&) = delete;

  const std::string& baseUrl() const { return deps_.baseUrl; }

  async::Task<ChatStatus> status(std::optional<std::string> lang = std::nullopt,
                                 std::optional<std::string> custID = std::nullopt);
  async::Task<ChatConsent> acceptConsent(std::string version, std::string lang);
  // Nothing is sent until the stream's first next(); destroying the stream stops the answer.
  std::unique_ptr<ChatStream> send(ChatRequest request);
  async::Task<std::vector<ChatSession>> sessions(std::string custID, std::string query);
  async::Task<std::vector<ChatTurn>> turns(std::string custID, std::string sessionId);
  async::Task<void> updateSession(std::string custID, std::string sessionId,
                                  std::optional<std::string> title,
                                  std::optional<bool> pinned = std::nullopt);
  async::Task<void> deleteSession(std::string custID, std::string sessionId);
  async::Task<std::int64_t> deleteAll(std::string custID);
  async::Task<void> rate(std::string custID, std::string sessionId, std::string turnId,
                         std::optional<std::string> rating, std::string comment);
  async::Task<bool> setPractitioner(bool practitioner);

  // base + path, with the query (keys and values percent-encoded) when one is given.
  std::string uri(std::string_view path,
                  const std::vector<std::pair<std::string, std::string>>& query = {}) const;
  // "/sessions/" + the id as one path segment.
  static std::string sessionPath(std::string_view sessionId);

 private:
  async::Task<json::Json> call(http::Request request,
                               std::optional<std::chrono::milliseconds> limit);

  Dependencies deps_;
  http::Client http_;
};

}  // namespace ov
