#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_links.h"
#include "platform/settings/installation_settings.h"

namespace ov {

// The base addresses of the older reports: the public report store and the service's web site.
struct LegacyLinkHosts {
  std::string reportStore;
  std::string webSite;

  // https addresses of the installation's public reports host and web site host.
  static LegacyLinkHosts of(const settings::InstallationSettings& settings);
};

// The genome the pages list older reports of.
struct LegacyLinkAccount {
  std::string custID;
  std::string accountType;  // "Microarray" or "WGS"
  bool imputed = false;
};

LegacyLinksPage carrierReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account);
LegacyLinksPage celiacReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account);
LegacyLinksPage criticalBasicReportPage(const LegacyLinkHosts& hosts,
                                        const LegacyLinkAccount& account);
LegacyLinksPage criticalWGSReportPage(const LegacyLinkHosts& hosts,
                                      const LegacyLinkAccount& account);
LegacyLinksPage dentistryReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account);
LegacyLinksPage depressionReportPage(const LegacyLinkHosts& hosts,
                                     const LegacyLinkAccount& account);
LegacyLinksPage detoxReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account);
LegacyLinksPage fitnessReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account);
LegacyLinksPage lactationReportPage(const LegacyLinkHosts& hosts, const LegacyLinkAccount& account);

}  // namespace ov
