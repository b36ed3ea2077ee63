/*
 * Keeps each genome's latest findings with the monotonic time they were stored. Reads check the
 * age but do not remove old entries, which stay until replaced or cleared.
 */
#include "app/genome_explorer/genome_result_cache.h"

#include "cloud/auth/auth_client.h"

namespace ov {

GenomeResultCache::GenomeResultCache(async::Clock& clock, cloud::AuthClient* auth)
    : clock_(clock), auth_(auth) {
  if (auth_ != nullptr) {
    authListener_ = auth_->listen([this](cloud::AuthEvent event) {
      if (event == cloud::AuthEvent::signedOut)
        entries_.clear();
    });
  }
}

GenomeResultCache::~GenomeResultCache() {
  // The listener captures this, so it has to go before the cache does.
  if (auth_ != nullptr)
    auth_->unlisten(authListener_);
}

std::shared_ptr<const GenomeFindingsResult> GenomeResultCache::recent(
    const std::string& custID) const {
  const auto it = entries_.find(custID);
  if (it == entries_.end())
    return nullptr;
  // Whole minutes, rounded down: 9 min 59 s counts as 9 and is returned, 10 min is not.
  const auto age =
      std::chrono::duration_cast<std::chrono::minutes>(clock_.monotonicNow() - it->second.stored);
  return age < kLifetime ? it->second.result : nullptr;
}

void GenomeResultCache::store(const std::string& custID,
                              std::shared_ptr<const GenomeFindingsResult> result) {
  entries_[custID] = Entry{clock_.monotonicNow(), std::move(result)};
}

}  // namespace ov
