#pragma once

#include <functional>
#include <string>

#include "app/legacy_reports/legacy_links.h"

namespace ov {

// What decides the sections of the nutrition report's link page.
struct NutritionAccount {
  std::string custID;
  std::string accountType;  // compared exactly with "Microarray" and "WGS"
  bool imputed = false;
  bool hasQuestionnaireConditions = false;
};

// Base addresses: the public report store (ending in "/") and the web site (scheme and host).
struct NutritionHosts {
  std::string reportStore;
  std::string webSite;
};

// The genome id as it goes into an address path or query: percent-encoded.
std::string encodedCustID(const std::string& custID);

// The page of the nutrition report's files, tools and raw tables; the raw-list actions push the
// raw table screens.
LegacyLinksPage nutritionAccessLinks(const NutritionAccount& account, const NutritionHosts& hosts,
                                     std::function<void(Gtk::Widget&)> openRawList,
                                     std::function<void(Gtk::Widget&)> openImputedRawList);

}  // namespace ov
