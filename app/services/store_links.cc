#include "app/services/store_links.h"

#include <glib.h>

#include <array>
#include <memory>
#include <utility>

namespace ov {

namespace {

std::string queryValue(std::string_view value) {
  std::string text(value);
  std::unique_ptr<char, decltype(&g_free)> escaped(
      g_uri_escape_string(text.c_str(), nullptr, FALSE), &g_free);
  return escaped.get();
}

}  // namespace

std::string storeUrl(std::string_view custID, std::string_view src,
                     std::optional<std::string_view> add,
                     const settings::InstallationSettings& settings) {
  std::string url = "https://" + settings.webSiteHost() + "/redirect_orvanta_store.php";
  url += "?custID=" + queryValue(custID);
  url += "&src=" + queryValue(src);
  url += "&platform=linux";
  if (add)
    url += "&add=" + queryValue(*add);
  return url;
}

std::optional<std::string> storeSkuForPanel(std::optional<std::string_view> panel) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kSkus{{
      {"nutrition", "Omnivex"},
      {"carrier", "Carrier"},
      {"celiac", "Celiac"},
      {"depression", "Depression"},
      {"depression_side_effects", "Depression"},
      {"fitness", "Fitness"},
      {"dentistry", "Dentistry"},
      {"lactation", "Lactation"},
      {"critical_basic", "VazuzudaDivazuduZuror"},
      {"critical_wgs", "RediraruRorididoDAV"},
      {"histamine", "VivuvizezEdozo"},
      {"skincare", "VorazevaVorod"},
  }};
  if (!panel)
    return std::nullopt;
  for (const auto& [key, sku] : kSkus) {
    if (key == *panel)
      return std::string(sku);
  }
  return std::nullopt;
}

}  // namespace ov
