/*
 * Builds the page of nutrition report links for one account. The customer ID is encoded once and
 * appended to fixed paths, while the account type, the imputed flag and the questionnaire flag
 * decide which sections are added. An account that meets none of these conditions gets a page
 * without sections.
 */
#include "app/almanix/nutrition_access_links.h"

#include <glib.h>

namespace ov {

// Percent-encodes everything but unreserved characters, so a slash or space in the ID does not
// split the address: "A/7 b" becomes "A%2F7%20b". Bytes outside ASCII are encoded too.
std::string encodedCustID(const std::string& custID) {
  gchar* escaped = g_uri_escape_string(custID.c_str(), nullptr, false);
  std::string out = escaped ? escaped : "";
  g_free(escaped);
  return out;
}

LegacyLinksPage nutritionAccessLinks(const NutritionAccount& account, const NutritionHosts& hosts,
                                     std::function<void(Gtk::Widget&)> openRawList,
                                     std::function<void(Gtk::Widget&)> openImputedRawList) {
  const std::string id = encodedCustID(account.custID);
  // Nothing is put between host and path: these paths have no leading slash, so reportStore has to
  // end with one. For ID 42 the first file name ends in "Customer_42.pdf".
  auto store = [&](std::string label, const std::string& path) {
    return LegacyLink{
        std::move(label), LegacyLinkKind::pdf, hosts.reportStore + path + id + ".pdf", {}};
  };
  // These paths bring their own leading slash, so webSite must not end with one. The ID comes
  // last, as in "?custID=42" or "#/nutritionDynamic/42".
  auto site = [&](std::string label, LegacyLinkKind kind, const std::string& path) {
    return LegacyLink{std::move(label), kind, hosts.webSite + path + id, {}};
  };
  // Carries no address: the list opens through the callback, which is copied along with the link
  // into the section that uses it.
  const LegacyLink rawList{"Raw Supplement List", LegacyLinkKind::list, std::nullopt, openRawList};
  // Exact, case-sensitive matches on one string, so at most one of the two is true.
  const bool chip = account.accountType == "Microarray";
  const bool wgs = account.accountType == "WGS";

  LegacyLinksPage page{"Omnivex Nutrition Report", {}};
  if (chip) {
    page.sections.push_back(LegacyLinkSection::upload({
        store("Omnivex Nutrition Report", "mutationReports/Orvanta_Omnivex_Report_Customer_"),
        site("Supplement Interactive Tool", LegacyLinkKind::interactive,
             "/supplement_visualization_tool.php?custID="),
        site("Supplement Aggregate Charts", LegacyLinkKind::charts,
             "/retrieveReports/v1.83/index.html#/nutritionSupplementCharts/"),
        site("Dynamic Table", LegacyLinkKind::table,
             "/retrieveReports/v1.87/index.html#/nutritionDynamic/"),
        rawList,
    }));
  }
  if (wgs) {
    page.sections.push_back(LegacyLinkSection::wgs({
        store("Omnivex Nutrition Report",
              "wgsMutationReports/Orvanta_WGS_Omnivex_Report_Customer_"),
        site("Supplement Interactive Tool", LegacyLinkKind::interactive,
             "/supplement_visualization_tool_WGS.php?custID="),
        site("Supplement Aggregate Charts", LegacyLinkKind::charts,
             "/retrieveReports/v2.0/index.html#/wgsNutritionSupplementCharts/"),
        site("Dynamic Table", LegacyLinkKind::table,
             "/retrieveReports/v2.0/index.html#/wgsNutritionDynamic/"),
        rawList,
    }));
  }
  // The imputed flag has no effect for other account types. A chip account gets three report links
  // ahead of the raw list, a WGS account the raw list alone.
  if (account.imputed && (chip || wgs)) {
    std::vector<LegacyLink> links;
    if (chip) {
      links.push_back(store("Omnivex Nutrition Report",
                            "imputedMutationReports/Orvanta_Imputed_Omnivex_Report_Customer_"));
      links.push_back(site("Supplement Interactive Tool", LegacyLinkKind::interactive,
                           "/supplement_visualization_tool_IMPUTED.php?custID="));
      links.push_back(site("Dynamic Table", LegacyLinkKind::table,
                           "/retrieveReports/v1.87/index.html#/imputedNutritionDynamic/"));
    }
    links.push_back(
        {"Raw Supplement List", LegacyLinkKind::list, std::nullopt, openImputedRawList});
    page.sections.push_back(LegacyLinkSection::imputed(std::move(links)));
  }
  // Does not depend on the account type, so this can be the page's only section.
  if (account.hasQuestionnaireConditions) {
    page.sections.push_back(
        {"Health conditions",
         "Based on the conditions you reported in your questionnaire.",
         "assignment",
         0xFFFF9800,
         {site("Condition Interactive Tool", LegacyLinkKind::interactive,
               "/conditions_visualization_tool.php?custID="),
          site("Condition Dynamic Table", LegacyLinkKind::table,
               "/retrieveReports/v1.7/index.html#/nutritionConditionsDynamic/")}});
  }
  return page;
}

}  // namespace ov
