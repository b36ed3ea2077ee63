/*
 * Reads the supplement reference from its asset and searches it by name. load() parses the asset
 * on first use and keeps the list for later calls, which share it; the two tasks only wrap this
 * synchronous work.
 */
#include "app/almanix/supplement_data.h"

#include "platform/assets/asset_bundle.h"
#include "platform/json/type_error.h"
#include "platform/text/lower_case_map.h"

namespace ov {

SupplementData::SupplementData(const assets::AssetBundle& assets) : assets_(assets) {}

SupplementList SupplementData::load() {
  if (list_)
    return list_;
  const nlohmann::ordered_json json = assets_.readJson(kAllSupplementsAsset);
  if (!json.is_array())
    throw json::TypeError("all-supplements.json: not a list");
  auto list = std::make_shared<std::vector<Supplement>>();
  list->reserve(json.size());
  for (const auto& element : json)
    list->push_back(Supplement::fromJson(element));
  // Assigned only once the elements have all been read, so an exception leaves nothing half loaded
  // and the next call tries again.
  list_ = std::move(list);
  return list_;
}

std::vector<Supplement> SupplementData::suggestionsNow(const std::string& query) {
  const SupplementList list = load();
  const std::string needle = text::toLowerCase(query);
  std::vector<Supplement> found;
  for (const Supplement& s : *list) {
    // An empty query matches each entry; matches keep the order of the list.
    if (needle.empty() || text::toLowerCase(s.name).find(needle) != std::string::npos)
      found.push_back(s);
  }
  return found;
}

async::Task<SupplementList> SupplementData::getAllSupplements() {
  co_return load();
}

async::Task<std::vector<Supplement>> SupplementData::getSuggestions(std::string query) {
  co_return suggestionsNow(query);
}

}  // namespace ov
