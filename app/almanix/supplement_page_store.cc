/*
 * Reads the page file as a JSON object and finds the HTML stored under a key. cached() keeps the
 * first good read and hands out that same object from then on, while readFresh() parses the file
 * anew on each call. detailPageKey() derives from a link the kind of key that pageOf() takes.
 */
#include "app/almanix/supplement_page_store.h"

#include "platform/assets/asset_bundle.h"
#include "platform/json/type_error.h"

namespace ov {

SupplementPageStore::SupplementPageStore(const assets::AssetBundle& assets) : assets_(assets) {}

SupplementPages SupplementPageStore::readFresh() const {
  // Counted before the read, so a read that throws counts too. The counter is mutable because this
  // method is const.
  ++reads_;
  auto json = std::make_shared<nlohmann::ordered_json>(assets_.readJson(kSupplementPagesAsset));
  if (!json->is_object())
    throw json::TypeError("supplement pages: not an object");
  return json;
}

SupplementPages SupplementPageStore::cached() {
  if (!cache_)
    cache_ = readFresh();
  return cache_;
}

std::optional<std::string> SupplementPageStore::pageOf(const nlohmann::ordered_json& pages,
                                                       const std::string& key) {
  const auto it = pages.find(key);
  if (it == pages.end() || !it->is_string())
    return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::string> detailPageKey(const std::string& link) {
  std::size_t start = 0;
  for (int piece = 0; piece < 5; ++piece) {
    const std::size_t slash = link.find('/', start);
    if (slash == std::string::npos)
      return std::nullopt;
    start = slash + 1;
  }
  // Without a further slash find gives npos, and the huge count that results makes substr run to
  // the end of the link.
  std::string sixth = link.substr(start, link.find('/', start) - start);
  const auto first = sixth.find_first_not_of(" \t\r\n");
  const auto last = sixth.find_last_not_of(" \t\r\n");
  sixth = first == std::string::npos ? std::string() : sixth.substr(first, last - first + 1);
  return sixth.substr(0, sixth.find('.'));
}

}  // namespace ov
