/*
 * Caches the forums' remote switch and decides who may enter. load() answers from the cache while
 * it is fresh; otherwise it joins the shared read in inFlight_, which runs fetch(). A successful
 * read sets open_ and fetchedAt_ together, while a failed or empty one changes neither.
 */
#include "app/services/forum_switch.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "app/services/tester_lists.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

namespace {}  // namespace

ForumAccess::ForumAccess(async::Clock& clock, Fetch fetch,
                         const settings::InstallationSettings& settings)
    : clock_(clock), fetch_(std::move(fetch)), settings_(settings) {}

bool ForumAccess::fresh() const {
  return fetchedAt_ && clock_.monotonicNow() - *fetchedAt_ < kFreshFor;
}

async::Task<bool> ForumAccess::load(bool force) {
  if (!force && fresh())
    co_return open_.value_or(false);
  auto read = inFlight_.get();
  co_return co_await read;
}

bool ForumAccess::isOpenFor(std::optional<std::string_view> email) const {
  // Testers get in whatever the switch says; for others the forums stay closed until a first read
  // has succeeded.
  return isForumTester(email, settings_) || open_.value_or(false);
}

bool ForumAccess::switchFromData(const json::Json& data) {
  json::Json decoded = json::decodeJsonText(data);
  if (!decoded.is_object() || !decoded.contains("getAppConfig"))
    return false;
  const json::Json& config = decoded["getAppConfig"];
  if (!config.is_object() || !config.contains("message") || !config["message"].is_string())
    return false;
  std::string message = std::string(text::trim(config["message"].get<std::string>()));
  if (message.empty())
    return false;
  // Text that is not JSON throws here, and fetch() then keeps the last value. The false answers
  // above are stored as a closed switch. {"open":true} opens; {"open":"true"} does not, being a
  // string.
  json::Json value = json::Json::parse(message);
  return value.is_object() && value.contains("open") && value["open"].is_boolean() &&
         value["open"].get<bool>();
}

async::Task<bool> ForumAccess::fetch() {
  std::string failure;
  try {
    auto read = fetch_();
    std::optional<json::Json> data = co_await read;
    if (!data || data->is_null())
      co_return open_.value_or(false);
    bool value = switchFromData(*data);
    open_ = value;
    fetchedAt_ = clock_.monotonicNow();
    co_return value;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Forum switch: " + failure);
  co_return open_.value_or(false);
}

}  // namespace ov
