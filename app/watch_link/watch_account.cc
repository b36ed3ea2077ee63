/*
 * Turns the watch-link service's JSON into account, watch and pairing-code structs.
 * WatchAccount::fromJson builds its devices through PairedWatch::fromJson, so one device without a
 * usable id fails the whole account. Labels and dates are lenient instead: they fall back to a
 * default text or to none.
 */
#include "app/watch_link/watch_account.h"

#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"

namespace ov {

namespace {

using json::Json;

std::optional<text::DateTime> dateOf(const Json& json, const char* key) {
  // The type is tested before optString runs, so a date field that holds a number is handled like
  // a missing one.
  const std::optional<std::string> value =
      json.contains(key) && json[key].is_string() ? json::optString(json, key) : std::nullopt;
  return text::parseIsoDateTime(value.value_or(""));
}

std::string labelOf(const Json& json, const char* fallback) {
  // Only an absent or null label takes the fallback; an empty text still goes through textOf.
  if (json.contains("label") && !json["label"].is_null())
    return json::textOf(json["label"]);
  return fallback;
}

// The entries of a list field; missing or null gives an empty list.
const Json& listOf(const Json& json, const char* key) {
  // Static because a reference is returned, and it must stay valid after the call.
  static const Json kEmpty = Json::array();
  if (!json.contains(key) || json[key].is_null())
    return kEmpty;
  if (!json[key].is_array())
    throw json::TypeError(std::string(key) + " is not a list");
  return json[key];
}

}  // namespace

PairedWatch PairedWatch::fromJson(const Json& json) {
  PairedWatch watch;
  watch.deviceId = json::getString(json, "device_id");
  watch.label = labelOf(json, "Garmin watch");
  watch.createdAt = dateOf(json, "created_at");
  watch.lastUsedAt = dateOf(json, "last_used_at");
  return watch;
}

WatchAccount WatchAccount::fromJson(const Json& json) {
  WatchAccount account;
  account.custID = json::getString(json, "custID");
  account.label = labelOf(json, "DNA account");
  account.gender = json::optString(json, "gender");
  for (const Json& report : listOf(json, "reports"))
    account.reports.push_back(json::asString(report, "report"));
  for (const Json& device : listOf(json, "devices"))
    account.devices.push_back(PairedWatch::fromJson(device));
  return account;
}

PairingCode PairingCode::fromJson(const Json& json) {
  return PairingCode{json::getString(json, "code"),
                     static_cast<int>(json::getInt(json, "expires_in"))};
}

}  // namespace ov
