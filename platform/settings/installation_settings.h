#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/settings/email_allow_list.h"

namespace ov::settings {

// Service endpoints that replace the ones derived from the cloud region (the dev cloud).
struct EndpointOverrides {
  std::optional<std::string> cognitoIdp;
  std::optional<std::string> cognitoIdentity;
  std::optional<std::string> s3;
  std::optional<std::string> graphql;
  std::optional<std::string> reportChat;  // the report chat service (else the configuration's)
};

// The settings of this installation (share/orvanta/installation.json). Every value is checked
// when the settings are read, so a value of the wrong form fails at start-up with a SettingsError
// that names the key; an absent key takes its default.
class InstallationSettings {
 public:
  // Defaults only.
  InstallationSettings() = default;
  // `source` names the settings in error texts.
  static InstallationSettings fromJson(const nlohmann::ordered_json& json,
                                       const std::string& source = "installation.json");
  static InstallationSettings load(const std::filesystem::path& file);

  // Host names of the service's web site and of the watch-link service (no scheme, no path).
  const std::string& webSiteHost() const { return webSiteHost_; }
  const std::string& watchLinkHost() const { return watchLinkHost_; }
  // Host name of the public store that holds the older reports' files (PDFs, raw tables).
  const std::string& publicReportsHost() const { return publicReportsHost_; }
  // Host of the partner's custom-formula pages.
  const std::string& partnerFormulaHost() const { return partnerFormulaHost_; }
  // Host of the NCBI web site, whose Gene database the genome explorer links to.
  const std::string& ncbiHost() const { return ncbiHost_; }
  const std::string& supportAddress() const { return supportAddress_; }
  // The web-site and contact lines printed on the trait report PDFs.
  const std::string& traitPdfSiteLabel() const { return traitPdfSiteLabel_; }
  const std::string& traitPdfContactLabel() const { return traitPdfContactLabel_; }
  // Private bucket of the report files.
  const std::string& reportsBucket() const { return reportsBucket_; }

  // The web address of a PubMed record: the address form with "{pmid}" replaced by the id.
  std::string pubmedRecordUrl(const std::string& pmid) const;
  // The web address of a PubMed Central article: the address form with "{pmcid}" replaced by the
  // id ("PMC6137148").
  std::string pubmedCentralArticleUrl(const std::string& pmcid) const;
  // Host of the journal publisher whose article pages the reports cite by path.
  const std::string& journalPublisherHost() const { return journalPublisherHost_; }
  // How the reports cite the published study of the celiac tag SNPs ("Monsuur et al., 2008").
  const std::string& celiacTagStudyCitation() const { return celiacTagStudyCitation_; }

  const EmailAllowList& testers() const { return testers_; }
  const EmailAllowList& forumTesters() const { return forumTesters_; }
  const EmailAllowList& watchLinkTesters() const { return watchLinkTesters_; }
  const EmailAllowList& reportBetaTesters() const { return reportBetaTesters_; }

  const EndpointOverrides& endpoints() const { return endpoints_; }
  // How the user pool is signed in to: "USER_SRP_AUTH" (default) or "USER_PASSWORD_AUTH".
  const std::string& authFlow() const { return authFlow_; }

  // The settings file of this program: share/orvanta/installation.json beside it, or the file
  // that ORVANTA_INSTALLATION_SETTINGS names (a test run's dev cloud on ports of its own). The
  // program reads it once at start-up and hands the settings down.
  static std::filesystem::path programFile();

 private:
  std::string webSiteHost_ = "www.orvanta.example";
  std::string watchLinkHost_ = "watch.orvanta.example";
  std::string publicReportsHost_ = "reports.orvanta.example";
  std::string partnerFormulaHost_ = "www.vitaminlab.example";
  std::string ncbiHost_ = "www.ncbi.nlm.nih.gov";
  std::string supportAddress_ = "support@orvanta.example";
  std::string reportsBucket_ = "orvanta-reports-dev";
  std::string pubmedRecordAddress_ = "https://pubmed.ncbi.nlm.nih.gov/{pmid}/";
  std::string pubmedCentralArticleAddress_ = "https://pmc.ncbi.nlm.nih.gov/articles/{pmcid}/";
  std::string journalPublisherHost_ = "academic.oup.com";
  std::string celiacTagStudyCitation_ = "Monsuur et al., 2008";
  std::string traitPdfSiteLabel_ = "www.orvanta.example";
  std::string traitPdfContactLabel_ = "support@orvanta.example";
  EmailAllowList testers_;
  EmailAllowList forumTesters_;
  EmailAllowList watchLinkTesters_;
  EmailAllowList reportBetaTesters_;
  EndpointOverrides endpoints_;
  std::string authFlow_ = "USER_SRP_AUTH";
};

}  // namespace ov::settings
