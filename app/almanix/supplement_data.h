#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/almanix/supplement.h"
#include "platform/async/task.h"

namespace ov::assets {
class AssetBundle;
}

namespace ov {

using SupplementList = std::shared_ptr<const std::vector<Supplement>>;

inline constexpr const char* kAllSupplementsAsset = "assets/data/all-supplements.json";

// The supplement list of the reference, read from the assets on first use and then kept; the
// same list is handed to every caller. A failed read keeps nothing, so the next call reads again.
// One object per process, made by the composition root.
class SupplementData {
 public:
  explicit SupplementData(const assets::AssetBundle& assets);

  async::Task<SupplementList> getAllSupplements();
  // Entries whose name contains the query, ignoring case, in list order; all for "".
  async::Task<std::vector<Supplement>> getSuggestions(std::string query);

  // The same without waiting: the list is read from the assets here when not yet loaded.
  SupplementList load();
  std::vector<Supplement> suggestionsNow(const std::string& query);

 private:
  const assets::AssetBundle& assets_;
  SupplementList list_;
};

}  // namespace ov
