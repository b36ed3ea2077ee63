/*
 * Translates between the JSON text on the real-time socket and RealtimeMessage. Incoming text
 * starts as a message of type unknown with default fields, and parse() overwrites only those that
 * are present and of the expected JSON type. Outgoing messages are built as JSON objects and
 * dumped to text. No state is kept between calls.
 */
#include "cloud/api/realtime_message.h"

#include "platform/numeric/checked_conversion.h"

namespace ov::cloud {
namespace {

// 24 x 60 x 60 x 1000 = 86,400,000 ms, one day, as the upper limit for a window sent by the
// server.
constexpr std::int64_t kMaxConnectionTimeoutMs = 24LL * 60 * 60 * 1000;

RealtimeMessage::Type typeNamed(const std::string& name) {
  using Type = RealtimeMessage::Type;
  if (name == "connection_ack")
    return Type::connectionAck;
  if (name == "connection_error")
    return Type::connectionError;
  if (name == "ka")
    return Type::keepAlive;
  if (name == "start_ack")
    return Type::startAck;
  if (name == "data")
    return Type::data;
  if (name == "error")
    return Type::error;
  if (name == "complete")
    return Type::complete;
  return Type::unknown;
}

}  // namespace

RealtimeMessage RealtimeMessage::parse(std::string_view text) {
  RealtimeMessage message;
  // With exceptions turned off, malformed JSON comes back as a discarded value, which is not an
  // object, so the default message is returned.
  json::Json json = json::Json::parse(text, nullptr, false);
  if (!json.is_object()) {
    return message;
  }
  if (const auto type = json.find("type"); type != json.end() && type->is_string()) {
    message.type = typeNamed(type->get<std::string>());
  }
  if (const auto id = json.find("id"); id != json.end() && id->is_string()) {
    message.id = id->get<std::string>();
  }
  if (const auto payload = json.find("payload"); payload != json.end()) {
    message.payload = *payload;
  }
  if (message.payload.is_object()) {
    message.errors = GraphQLResponseError::listFrom(message.payload);
    const auto errors = message.payload.find("errors");
    // The array must be non-empty before front() is called, and its first element must be an
    // object before a key is looked up in it.
    if (errors != message.payload.end() && errors->is_array() && !errors->empty() &&
        errors->front().is_object()) {
      const auto code = errors->front().find("errorCode");
      if (code != errors->front().end() && code->is_number_integer()) {
        message.errorCode = code->get<int>();
      }
    }
    const auto timeout = message.payload.find("connectionTimeoutMs");
    // Other message types cannot change the window. A value of 0 is below the lower bound of 1, so
    // the default stays.
    if (message.type == Type::connectionAck && timeout != message.payload.end() &&
        timeout->is_number()) {
      // A window the deadline arithmetic cannot hold keeps the default.
      if (const auto ms =
              numeric::wholeNumber(timeout->get<double>(), 1, kMaxConnectionTimeoutMs)) {
        message.connectionTimeout = std::chrono::milliseconds(*ms);
      }
    }
  }
  return message;
}

std::string RealtimeMessage::connectionInit() {
  return json::Json{{"type", "connection_init"}}.dump();
}

std::string RealtimeMessage::start(std::string_view id, const GraphQLRequest& request,
                                   const json::Json& authorization) {
  json::Json data = {{"query", request.document}, {"variables", request.variables}};
  // An anonymous operation leaves the key out instead of sending an empty name.
  if (!request.operationName.empty()) {
    data["operationName"] = request.operationName;
  }
  // The service reads `data` as JSON text, not as an object.
  const json::Json message = {
      {"id", id},
      {"payload", {{"data", data.dump()}, {"extensions", {{"authorization", authorization}}}}},
      {"type", "start"},
  };
  return message.dump();
}

std::string RealtimeMessage::stop(std::string_view id) {
  return json::Json{{"id", id}, {"type", "stop"}}.dump();
}

}  // namespace ov::cloud
