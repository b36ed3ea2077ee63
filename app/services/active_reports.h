#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/prefs/async_preferences.h"

namespace ov {

// The report jobs this installation started and that are not over: the preferences entry
// "active_reports", JSON text of a list of objects. Every screen that keeps a job there (trait
// reports, hormone, imputation, data downloads) goes through this one service, which finds and
// removes entries by "report_custID" alone and changes the list in one read-modify-write step,
// so no screen loses another's entry.
//
// A stored value that is not a JSON list makes every call throw std::runtime_error and is left
// as it is.
class ActiveReports {
 public:
  static constexpr const char* kPreferenceKey = "active_reports";

  explicit ActiveReports(prefs::AsyncPreferences& preferences);

  // The first entry whose "report_custID" equals the key.
  async::Task<std::optional<json::Json>> find(std::string reportCustID);
  // Every entry, in stored order (nothing stored: none).
  async::Task<std::vector<json::Json>> all();
  // Removes the entries of the entry's "report_custID" and appends the entry.
  async::Task<void> save(json::Json entry);
  // The first entry whose "reportType" and "custID" are these (screens whose every request has a
  // new key keep one entry per report type and genome).
  async::Task<std::optional<json::Json>> findByTypeAndGenome(std::string reportType,
                                                             std::string custID);
  // Removes the entries with the entry's "reportType" and "custID", and appends the entry.
  async::Task<void> saveByTypeAndGenome(json::Json entry);
  // Removes the entries of the key; with nothing stored it writes nothing.
  async::Task<void> clear(std::string reportCustID);

  // The list in a stored value (JSON text of a list, or a list); none: empty.
  static std::vector<json::Json> decode(const std::optional<json::Json>& stored);

 private:
  prefs::AsyncPreferences& preferences_;
};

}  // namespace ov
