#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/json_text.h"
#include "platform/text/iso_date_time.h"

namespace ov {

// One watch paired to a genome account.
struct PairedWatch {
  std::string deviceId;
  std::string label;  // "Garmin watch" when the service names none
  std::optional<text::DateTime> createdAt;
  std::optional<text::DateTime> lastUsedAt;

  // A missing or non-text "device_id" is a json::TypeError; dates that do not parse are none.
  static PairedWatch fromJson(const json::Json& json);
};

// One genome account of the login as the watch-link service sees it.
struct WatchAccount {
  std::string custID;
  std::string label;  // "DNA account" when the service names none
  std::optional<std::string> gender;
  std::vector<std::string> reports;  // the reports a watch can show
  std::vector<PairedWatch> devices;

  bool canPair() const { return !reports.empty(); }
  bool hasWatch() const { return !devices.empty(); }

  // A missing or non-text "custID" is a json::TypeError.
  static WatchAccount fromJson(const json::Json& json);
};

// A code the user types on the watch.
struct PairingCode {
  std::string code;
  int expiresIn = 0;  // seconds from receipt

  // A missing "code" or "expires_in" is a json::TypeError.
  static PairingCode fromJson(const json::Json& json);
};

}  // namespace ov
