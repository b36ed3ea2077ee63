/*
 * Keeps one pending upload as JSON text in the preferences. markUploadStarted() writes it with the
 * genome ids known at that moment and then raises changes_. check() compares those ids with the
 * login's present ones and removes the entry once a new genome appears or the window has passed.
 * Both go through read(), which also drops entries it cannot make sense of.
 */
#include "app/services/pending_account_sync.h"

#include <exception>
#include <stdexcept>

#include "platform/async/rethrow_if_cancelled.h"
#include "platform/json/json_text.h"
#include "platform/log/log.h"
#include "platform/text/iso_date_time.h"

namespace ov {

namespace {

std::string textOrEmpty(const json::Json& object, const char* key) {
  if (!object.contains(key) || object[key].is_null())
    return {};
  return json::textOf(object[key]);
}

}  // namespace

std::size_t PendingAccountSync::Changes::addListener(Listener listener) {
  // Ids count up and are not reused, so removing a listener twice cannot hit another one.
  listeners_.emplace(nextId_, std::move(listener));
  return nextId_++;
}

void PendingAccountSync::Changes::removeListener(std::size_t id) {
  listeners_.erase(id);
}

void PendingAccountSync::Changes::raise() {
  ++value_;
  // A listener may remove itself (a screen closing), so iterate over a copy.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners)
    listener();
}

PendingAccountSync::PendingAccountSync(prefs::Preferences& preferences, async::Clock& clock,
                                       CurrentCustIds currentCustIds)
    : preferences_(preferences), clock_(clock), currentCustIds_(std::move(currentCustIds)) {}

std::chrono::seconds PendingAccountSync::windowFor(const std::string& kind) {
  // A kind other than "wgs" gets the shorter window.
  return kind == "wgs" ? kWgsWindow : kMicroarrayWindow;
}

std::optional<PendingUpload> PendingAccountSync::read() {
  std::optional<json::Json> stored = preferences_.get(kPreferencesKey);
  if (!stored)
    return std::nullopt;
  try {
    if (!stored->is_string())
      throw std::invalid_argument("not text");
    json::Json entry = json::Json::parse(stored->get<std::string>());
    if (!entry.is_object())
      throw std::invalid_argument("not an object");
    // An unreadable time leaves the entry for the next mark to overwrite.
    auto at = text::parseIsoDateTime(textOrEmpty(entry, "at"));
    if (!at)
      return std::nullopt;
    PendingUpload upload;
    upload.kind = entry.contains("kind") && !entry["kind"].is_null() ? json::textOf(entry["kind"])
                                                                     : "microarray";
    upload.at = std::chrono::time_point_cast<async::Clock::WallTime::duration>(at->instant);
    if (entry.contains("known") && !entry["known"].is_null()) {
      if (!entry["known"].is_array())
        throw std::invalid_argument("known is not a list");
      for (const json::Json& id : entry["known"])
        upload.known.insert(json::textOf(id));
    }
    return upload;
  } catch (const std::exception&) {
    // Removing a malformed entry keeps it from failing again at each later read.
    preferences_.remove(kPreferencesKey);
    return std::nullopt;
  }
}

std::optional<PendingUpload> PendingAccountSync::check(const std::vector<std::string>& custIds) {
  std::optional<PendingUpload> pending = read();
  if (!pending)
    return std::nullopt;
  auto elapsed = clock_.now() - pending->at;
  bool newGenome = false;
  // Only an added id counts as the arrival. With known ids A and B, a login with A, B and C ends
  // the wait, while one with only A does not.
  for (const std::string& id : custIds)
    newGenome = newGenome || !pending->known.contains(id);
  // The limit itself still counts as pending: a microarray upload is kept at 10,800 s and removed
  // past that.
  if (elapsed <= windowFor(pending->kind) && !newGenome)
    return pending;
  preferences_.remove(kPreferencesKey);
  return std::nullopt;
}

async::Task<void> PendingAccountSync::markUploadStarted(std::string kind) {
  std::string failure;
  try {
    std::optional<PendingUpload> existing = read();
    std::set<std::string> known;
    if (existing) {
      // A second upload keeps the first one's ids. Reading them anew could take in a genome that
      // has just arrived, and check() would then not see it as new.
      known = existing->known;
    } else {
      auto current = currentCustIds_();
      std::optional<std::set<std::string>> ids = co_await current;
      // Without the known ids, check() would take any genome of the login for the new one.
      if (!ids)
        co_return;
      known = std::move(*ids);
    }
    json::Json entry = json::Json::object();
    // A pending whole-genome upload stays "wgs" even when a microarray upload follows, so the
    // longer window applies, counted from now.
    entry["kind"] = existing && existing->isWholeGenome() ? std::string("wgs") : kind;
    auto now = std::chrono::time_point_cast<std::chrono::microseconds>(clock_.now());
    entry["at"] = text::formatIsoDateTime(text::DateTime{now, true});
    entry["known"] = json::Json::array();
    for (const std::string& id : known)
      entry["known"].push_back(id);
    preferences_.set(kPreferencesKey, entry.dump());
    // Raised after the write, so that a listener calling check() sees the new entry.
    changes_.raise();
    co_return;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Could not record pending upload: " + failure);
}

}  // namespace ov
