#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/async/clock.h"
#include "platform/async/shared_task.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"
#include "platform/settings/installation_settings.h"

namespace ov {

// The remote on/off switch of the forums (AppConfig "forum"), read at most once every five
// minutes unless forced; concurrent loads share one read.
class ForumAccess {
 public:
  // Reads the switch record: the response's `data`, or none when the response had errors or no
  // data. May throw.
  using Fetch = std::function<async::Task<std::optional<json::Json>>()>;

  static constexpr std::chrono::seconds kFreshFor{300};

  // `settings` names the testers, for whom the forums are always open.
  ForumAccess(async::Clock& clock, Fetch fetch, const settings::InstallationSettings& settings);
  ForumAccess(const ForumAccess&) = delete;
  ForumAccess& operator=(const ForumAccess&) = delete;

  // The switch value; never fails: a failed read answers the last value, false when none.
  async::Task<bool> load(bool force = false);
  // From the cached value only.
  bool isOpenFor(std::optional<std::string_view> email) const;

  std::optional<bool> open() const { return open_; }
  bool inFlight() const { return inFlight_.inFlight(); }

  // The switch in the record's data; only a boolean `open` of true opens it. Throws when the
  // message is not JSON.
  static bool switchFromData(const json::Json& data);

 private:
  async::Task<bool> fetch();
  bool fresh() const;

  async::Clock& clock_;
  Fetch fetch_;
  const settings::InstallationSettings& settings_;
  std::optional<bool> open_;
  std::optional<async::Clock::MonotonicTime> fetchedAt_;
  async::SharedTask<bool> inFlight_{[this] { return fetch(); }};
};

}  // namespace ov
