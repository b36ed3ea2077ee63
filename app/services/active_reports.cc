/*
 * Reads and edits a list of report jobs kept in a single preferences value. Lookups load the whole
 * list through all() and scan it, so the earliest match wins. Changes pass a callback to the
 * preferences update, which decodes the value it is handed, drops matching entries and returns the
 * re-encoded list. Entries are matched either by "report_custID" or by "reportType" together with
 * "custID". An unreadable value makes decode() throw before a callback can return a replacement.
 */
#include "app/services/active_reports.h"

#include <stdexcept>
#include <utility>

namespace ov {
namespace {

// Entries that are not objects, or whose key is missing or not text, match nothing, so removals by
// key leave them in the list.
bool hasKey(const json::Json& entry, const std::string& reportCustID) {
  if (!entry.is_object())
    return false;
  const auto found = entry.find("report_custID");
  return found != entry.end() && found->is_string() && found->get<std::string>() == reportCustID;
}

bool sameText(const json::Json& entry, const char* field, const std::string& value) {
  const auto found = entry.find(field);
  return found != entry.end() && found->is_string() && found->get<std::string>() == value;
}

// The object check comes first and short-circuits, so sameText() only ever looks up fields in
// objects.
bool hasTypeAndGenome(const json::Json& entry, const std::string& reportType,
                      const std::string& custID) {
  return entry.is_object() && sameText(entry, "reportType", reportType) &&
         sameText(entry, "custID", custID);
}

std::string requiredText(const json::Json& entry, const char* field) {
  if (!entry.is_object() || !entry.contains(field) || !entry[field].is_string())
    throw std::invalid_argument(std::string("An active report entry needs a \"") + field +
                                "\" text");
  return entry[field].get<std::string>();
}

// The result is a JSON string holding the list's text, not a JSON array; an empty list becomes the
// text "[]". decode() undoes this.
json::Json encode(const std::vector<json::Json>& entries) {
  json::Json list = json::Json::array();
  for (const json::Json& entry : entries)
    list.push_back(entry);
  return json::Json(list.dump());
}

}  // namespace

ActiveReports::ActiveReports(prefs::AsyncPreferences& preferences) : preferences_(preferences) {}

std::vector<json::Json> ActiveReports::decode(const std::optional<json::Json>& stored) {
  if (!stored || stored->is_null())
    return {};
  json::Json list = *stored;
  if (list.is_string()) {
    // With exceptions turned off, malformed text gives a discarded value instead of a parse error.
    // That is not an array either, so the check below reports both cases the same way.
    list = json::Json::parse(list.get<std::string>(), nullptr, false);
  }
  if (!list.is_array())
    throw std::runtime_error("The stored active reports are not a JSON list");
  return std::vector<json::Json>(list.begin(), list.end());
}

async::Task<std::optional<json::Json>> ActiveReports::find(std::string reportCustID) {
  auto reading = all();
  const std::vector<json::Json> entries = co_await reading;
  for (const json::Json& entry : entries) {
    if (hasKey(entry, reportCustID))
      co_return entry;
  }
  co_return std::nullopt;
}

async::Task<std::vector<json::Json>> ActiveReports::all() {
  auto reading = preferences_.get(kPreferenceKey);
  const std::optional<json::Json> stored = co_await reading;
  co_return decode(stored);
}

async::Task<void> ActiveReports::save(json::Json entry) {
  if (!entry.is_object() || !entry.contains("report_custID") || !entry["report_custID"].is_string())
    throw std::invalid_argument("An active report entry needs a \"report_custID\" text");
  const std::string key = entry["report_custID"].get<std::string>();
  // The callback captures locals by reference; they live in the coroutine frame, which stays alive
  // while the update is awaited.
  auto updating = preferences_.update(
      kPreferenceKey, [&](std::optional<json::Json> stored) -> std::optional<json::Json> {
        std::vector<json::Json> entries = decode(stored);
        // All duplicates of the key go, and the new entry lands at the end: saving A again over
        // [A, B] leaves [B, A].
        std::erase_if(entries, [&](const json::Json& e) { return hasKey(e, key); });
        entries.push_back(entry);
        return encode(entries);
      });
  co_await updating;
}

async::Task<std::optional<json::Json>> ActiveReports::findByTypeAndGenome(std::string reportType,
                                                                          std::string custID) {
  auto reading = all();
  const std::vector<json::Json> entries = co_await reading;
  for (const json::Json& entry : entries) {
    if (hasTypeAndGenome(entry, reportType, custID))
      co_return entry;
  }
  co_return std::nullopt;
}

async::Task<void> ActiveReports::saveByTypeAndGenome(json::Json entry) {
  // The returned text is not needed; the call rejects an entry that find() and clear() could never
  // match by key.
  requiredText(entry, "report_custID");
  const std::string reportType = requiredText(entry, "reportType");
  const std::string custID = requiredText(entry, "custID");
  auto updating = preferences_.update(
      kPreferenceKey, [&](std::optional<json::Json> stored) -> std::optional<json::Json> {
        std::vector<json::Json> entries = decode(stored);
        // Both fields must match, so a job of the same type for another "custID" stays, while an
        // older job for the same pair is replaced even if its "report_custID" differs.
        std::erase_if(entries,
                      [&](const json::Json& e) { return hasTypeAndGenome(e, reportType, custID); });
        entries.push_back(entry);
        return encode(entries);
      });
  co_await updating;
}

async::Task<void> ActiveReports::clear(std::string reportCustID) {
  auto reading = preferences_.get(kPreferenceKey);
  const std::optional<json::Json> stored = co_await reading;
  if (!stored)
    co_return;
  // Checked before writing, so a value that is not a list stays untouched.
  const std::vector<json::Json> before = decode(stored);
  bool present = false;
  for (const json::Json& entry : before)
    present = present || hasKey(entry, reportCustID);
  // An unknown key ends here without a write.
  if (!present)
    co_return;
  auto updating = preferences_.update(
      kPreferenceKey, [&](std::optional<json::Json> current) -> std::optional<json::Json> {
        // The value may have changed since the read above, so the callback works on what it is
        // given and handles an absent value again.
        if (!current)
          return std::nullopt;
        std::vector<json::Json> entries = decode(current);
        std::erase_if(entries, [&](const json::Json& e) { return hasKey(e, reportCustID); });
        // Removing the last entry stores an empty list rather than deleting the preference.
        return encode(entries);
      });
  co_await updating;
}

}  // namespace ov
