/*
 * Answers status requests from a cache while it is fresh and otherwise through one shared fetch. A
 * generation counter guards against results of an earlier session: clear() raises it, fetch()
 * stores its answer only if the number it started with still holds, and load() makes the same
 * check before it hands a result on.
 */
#include "app/twin_chat/rura_riva_beta.h"

#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"

namespace ov {

RuraRivaBeta::RuraRivaBeta(Dependencies dependencies) : deps_(std::move(dependencies)) {}

bool RuraRivaBeta::fresh() const {
  // No time stamp means not fresh. An entry 299 seconds old still counts, one of exactly 300 does
  // not.
  return cachedAt_ && deps_.clock->monotonicNow() - *cachedAt_ < kFreshFor;
}

async::Task<std::optional<ChatStatus>> RuraRivaBeta::load(bool force) {
  if (!deps_.available)
    co_return std::nullopt;
  if (!force && fresh())
    co_return cached_;
  const unsigned generation = generation_;
  auto joining = flight_.get();
  std::optional<ChatStatus> status = co_await joining;
  // A fetch that ends after a sign-out answers nothing to the next user.
  if (generation != generation_)
    co_return cached_;
  co_return status;
}

void RuraRivaBeta::clear() {
  cached_.reset();
  cachedAt_.reset();
  ++generation_;
}

async::Task<std::optional<ChatStatus>> RuraRivaBeta::fetch() {
  const unsigned generation = generation_;
  std::exception_ptr failure;
  try {
    auto fetching = deps_.fetchStatus();
    ChatStatus status = co_await fetching;
    if (generation == generation_) {
      cached_ = status;
      cachedAt_ = deps_.clock->monotonicNow();
    }
    co_return cached_;
  } catch (const std::exception& error) {
    // A cancelled task must end as cancelled; only real failures fall through to the last good
    // status.
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Report chat status: ") + error.what());
  }
  co_return cached_;
}

}  // namespace ov
