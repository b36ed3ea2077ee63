#include "app/legacy_reports/legacy_link_pages.h"

namespace ov {

namespace {

struct Links {
  const LegacyLinkHosts& hosts;
  const std::string& custID;

  LegacyLink storePdf(std::string label, const std::string& path) const {
    return {std::move(label), LegacyLinkKind::pdf, hosts.reportStore + path + custID + ".pdf", {}};
  }
  LegacyLink sitePdf(std::string label, const std::string& path) const {
    return {std::move(label), LegacyLinkKind::pdf, hosts.webSite + path + custID + ".pdf", {}};
  }
  LegacyLink site(std::string label, LegacyLinkKind kind, const std::string& path) const {
    return {std::move(label), kind, hosts.webSite + path + custID, {}};
  }
};

bool isChip(const LegacyLinkAccount& account) {
  return account.accountType == "Microarray";
}
bool isWgs(const LegacyLinkAccount& account) {
  return account.accountType == "WGS";
}

// Upload for chip data, imputed for imputed chip data, whole genome for WGS accounts.
std::vector<LegacyLinkSection> byAccount(const LegacyLinkAccount& account,
                                         std::vector<LegacyLink> upload,
                                         std::vector<LegacyLink> imputed,
                                         std::vector<LegacyLink> wgs) {
  std::vector<LegacyLinkSection> sections;
  if (isChip(account)) {
    sections.push_back(LegacyLinkSection::upload(std::move(upload)));
  }
  if (isChip(account) && account.imputed && !imputed.empty()) {
    sections.push_back(LegacyLinkSection::imputed(std::move(imputed)));
  }
  if (isWgs(account)) {
    sections.push_back(LegacyLinkSection::wgs(std::move(wgs)));
  }
  return sections;
}

}  // namespace

LegacyLinkHosts LegacyLinkHosts::of(const settings::InstallationSettings& settings) {
  return {"https://" + settings.publicReportsHost(), "https://" + settings.webSiteHost()};
}

LegacyLinksPage carrierReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  return {"Carrier Status Reports",
          {{"Carrier status",
            "Recessive variants you may carry and pass on, plus drug response.",
            "family_restroom",
            0xFF00897B,
            {l.sitePdf("Carrier Status Report",
                       "/biologyReports/Orvanta_Carrier_and_Drug_Response_Report_Customer_"),
             l.site("Carrier Status Dynamic Table", LegacyLinkKind::table,
                    "/retrieveReports/v1.86/index.html#/carrierReportDynamic/")}}}};
}

LegacyLinksPage celiacReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  return {
      "Celiac Reports",
      byAccount(
          account, {l.storePdf("Celiac Report", "/celiacReports/Orvanta_Celiac_Report_Customer_")},
          {l.storePdf("Celiac Report",
                      "/imputedCeliacReports/Orvanta_Imputed_Celiac_Report_Customer_")},
          {l.storePdf("Celiac Report", "/wgsCeliacReports/Orvanta_WGS_Celiac_Report_Customer_")})};
}

LegacyLinksPage criticalBasicReportPage(const LegacyLinkHosts& hosts,
                                        const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  LegacyLinksPage page{"Critical Genetics - Basic", {}};
  page.sections.push_back(LegacyLinkSection::upload({l.storePdf(
      "Critical Genetics Basic Report",
      "/vazuzudaDivazuduZurorReports/Orvanta_Critical_Genetics_Basic_Report_Customer_")}));
  if (account.imputed) {
    page.sections.push_back(LegacyLinkSection::imputed(
        {l.storePdf("Critical Genetics Basic Report",
                    "/imputedVazuzudaDivazuduZurorReports/"
                    "Orvanta_Imputed_Critical_Genetics_Basic_Report_Customer_")}));
  }
  return page;
}

LegacyLinksPage criticalWGSReportPage(const LegacyLinkHosts& hosts,
                                      const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  return {
      "Critical Genetics - WGS",
      {LegacyLinkSection::wgs(
          {l.storePdf("Critical Genetics Report",
                      "/wgsCriticalGeneticsReports/Orvanta_WGS_Critical_Genetics_Report_Customer_"),
           l.site("Critical Genetics Dynamic Table", LegacyLinkKind::table,
                  "/retrieveReports/v2.1/index.html#/wgsCriticalGeneticsReportDynamic/")})}};
}

LegacyLinksPage dentistryReportPage(const LegacyLinkHosts& hosts,
                                    const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  return {
      "Dentistry Reports",
      byAccount(
          account,
          {l.storePdf("Dentistry Caries Report",
                      "/cariesDentistryReports/Orvanta_Dentistry_Caries_Report_Customer_")},
          {l.storePdf(
              "Dentistry Caries Report",
              "/imputedCariesDentistryReports/Orvanta_Imputed_Dentistry_Caries_Report_Customer_")},
          {l.storePdf(
              "Dentistry Caries Report",
              "/wgsCariesDentistryReports/Orvanta_WGS_Dentistry_Caries_Report_Customer_")})};
}

LegacyLinksPage depressionReportPage(const LegacyLinkHosts& hosts,
                                     const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  using K = LegacyLinkKind;
  return {
      "Depression Reports",
      byAccount(
          account,
          {l.storePdf("Depression Report",
                      "/depressionReports/Orvanta_Depression_Report_Customer_"),
           l.site("Depression Dynamic Table", K::table,
                  "/retrieveReports/v1.2/index.html#/depressionReportDynamic/"),
           l.site("Depression Dynamic Charts", K::charts,
                  "/retrieveReports/v1.2/index.html#/depressionCharts/"),
           l.storePdf("Side Effects Report",
                      "/depressionSideEffectsReports/"
                      "Orvanta_Depression_Side_Effects_Report_Customer_"),
           l.site("Side Effects Dynamic Table", K::table,
                  "/retrieveReports/v1.3/index.html#/depressionSideEffectsDynamic/"),
           l.site("Side Effects Aggregate Chart", K::charts,
                  "/retrieveReports/v1.3/index.html#/depressionSideEffectsCharts/"),
           l.site("Side Effects Charts by Treatment", K::charts,
                  "/retrieveReports/v1.3/index.html#/depressionSideEffectsByTreatmentCharts/")},
          {l.storePdf("Depression Report",
                      "/imputedDepressionReports/Orvanta_Imputed_Depression_Report_Customer_"),
           l.site("Depression Dynamic Table", K::table,
                  "/retrieveReports/v1.85/index.html#/imputedDepressionReportDynamic/"),
           l.site("Depression Dynamic Charts", K::charts,
                  "/retrieveReports/v1.85/index.html#/imputedDepressionCharts/"),
           l.storePdf("Side Effects Report",
                      "/imputedDepressionSideEffectsReports/"
                      "Orvanta_Imputed_Depression_Side_Effects_Report_Customer_")},
          {l.storePdf("Depression Report",
                      "/wgsDepressionReports/Orvanta_WGS_Depression_Report_Customer_"),
           l.site("Depression Dynamic Table", K::table,
                  "/retrieveReports/v2.0/index.html#/wgsDepressionReportDynamic/"),
           l.site("Depression Dynamic Charts", K::charts,
                  "/retrieveReports/v2.0/index.html#/wgsDepressionCharts/"),
           l.storePdf("Side Effects Report",
                      "/wgsDepressionSideEffectsReports/"
                      "Orvanta_WGS_Depression_Side_Effects_Report_Customer_"),
           l.site("Side Effects Dynamic Table", K::table,
                  "/retrieveReports/v2.0/index.html#/wgsDepressionSideEffectsDynamic/"),
           l.site("Side Effects Aggregate Chart", K::charts,
                  "/retrieveReports/v2.0/index.html#/wgsDepressionSideEffectsCharts/"),
           l.site(
               "Side Effects Charts by Treatment", K::charts,
               "/retrieveReports/v2.0/index.html#/wgsDepressionSideEffectsByTreatmentCharts/")})};
}

LegacyLinksPage detoxReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  return {
      "Detoxification and Methylation Reports",
      byAccount(account,
                {l.storePdf("Detox and Methylation Report",
                            "/detoxReports/Orvanta_Detox_and_Methylation_Report_Customer_"),
                 l.site("Detox Supplement Interactive Tool", LegacyLinkKind::interactive,
                        "/supplement_visualization_tool_DETOX.php?custID=")},
                {},
                {l.storePdf("Detox and Methylation Report",
                            "/wgsDetoxReports/Orvanta_WGS_Detox_and_Methylation_Report_Customer_"),
                 l.site("Detox Supplement Interactive Tool", LegacyLinkKind::interactive,
                        "/supplement_visualization_tool_DETOX_WGS.php?custID=")})};
}

LegacyLinksPage fitnessReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  auto three = [&](const std::string& injury, const std::string& vo2,
                   const std::string& metabolism) {
    return std::vector<LegacyLink>{l.storePdf("Injury Report", injury),
                                   l.storePdf("VO2 Report", vo2),
                                   l.storePdf("Metabolism Report", metabolism)};
  };
  return {"Fitness Reports",
          byAccount(
              account,
              three("/injuryFitnessReports/Orvanta_Fitness_Injury_Report_Customer_",
                    "/vo2FitnessReports/Orvanta_Fitness_VO2_Report_Customer_",
                    "/metabolismFitnessReports/Orvanta_Fitness_Metabolism_Report_Customer_"),
              three("/imputedInjuryFitnessReports/Orvanta_Imputed_Fitness_Injury_Report_Customer_",
                    "/imputedVO2FitnessReports/Orvanta_Imputed_Fitness_VO2_Report_Customer_",
                    "/imputedMetabolismFitnessReports/"
                    "Orvanta_Imputed_Fitness_Metabolism_Report_Customer_"),
              three("/wgsInjuryFitnessReports/Orvanta_WGS_Fitness_Injury_Report_Customer_",
                    "/wgsVO2FitnessReports/Orvanta_WGS_Fitness_VO2_Report_Customer_",
                    "/wgsMetabolismFitnessReports/"
                    "Orvanta_WGS_Fitness_Metabolism_Report_Customer_"))};
}

LegacyLinksPage lactationReportPage(const LegacyLinkHosts& hosts,
                                    const LegacyLinkAccount& account) {
  const Links l{hosts, account.custID};
  return {
      "Lactation Reports",
      byAccount(
          account,
          {l.storePdf("Lactation Report", "/lactationReports/Orvanta_Lactation_Report_Customer_")},
          {l.storePdf("Lactation Report",
                      "/imputedLactationReports/Orvanta_Imputed_Lactation_Report_Customer_")},
          {l.storePdf("Lactation Report",
                      "/wgsLactationReports/Orvanta_WGS_Lactation_Report_Customer_")})};
}

}  // namespace ov
