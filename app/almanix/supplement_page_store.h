#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ov::assets {
class AssetBundle;
}

namespace ov {

inline constexpr const char* kSupplementPagesAsset = "assets/data/supplement-html-data.json";

using SupplementPages = std::shared_ptr<const nlohmann::ordered_json>;

// The reference's page file (key to HTML). The detail pages share one read through cached(); a
// failed read is not kept, so the next page tries again. The card reads afresh with readFresh().
class SupplementPageStore {
 public:
  explicit SupplementPageStore(const assets::AssetBundle& assets);

  SupplementPages cached();
  SupplementPages readFresh() const;
  std::size_t reads() const { return reads_; }

  // The HTML of a key, when the file holds a text under it.
  static std::optional<std::string> pageOf(const nlohmann::ordered_json& pages,
                                           const std::string& key);

 private:
  const assets::AssetBundle& assets_;
  SupplementPages cache_;
  mutable std::size_t reads_ = 0;
};

// The reference key a detail page takes from an entry's link: the sixth "/"-separated piece,
// trimmed, up to its first "."; none when the link has fewer pieces.
std::optional<std::string> detailPageKey(const std::string& link);

}  // namespace ov
