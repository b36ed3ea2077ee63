#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/genome_explorer/genome_findings_result.h"
#include "platform/async/clock.h"

namespace ov {

namespace cloud {
class AuthClient;
}

// Explorer results per genome for ten minutes, so that reopening the explorer does not read every
// report again. Emptied when the user signs out.
class GenomeResultCache {
 public:
  static constexpr std::chrono::minutes kLifetime{10};

  // `auth` may be null (no sign-out to follow).
  GenomeResultCache(async::Clock& clock, cloud::AuthClient* auth);
  ~GenomeResultCache();
  GenomeResultCache(const GenomeResultCache&) = delete;
  GenomeResultCache& operator=(const GenomeResultCache&) = delete;

  // The result stored for the genome less than ten whole minutes ago, or null.
  std::shared_ptr<const GenomeFindingsResult> recent(const std::string& custID) const;
  // Stores (or renews) the genome's result as of now.
  void store(const std::string& custID, std::shared_ptr<const GenomeFindingsResult> result);
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    async::Clock::MonotonicTime stored;
    std::shared_ptr<const GenomeFindingsResult> result;
  };

  async::Clock& clock_;
  cloud::AuthClient* auth_;
  int authListener_ = 0;
  std::map<std::string, Entry> entries_;
};

}  // namespace ov
