#include "platform/settings/installation_settings.h"

#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/assets/install_paths.h"
#include "platform/settings/settings_error.h"

namespace ov::settings {
namespace {

using Json = nlohmann::ordered_json;

// Reads typed values out of the settings object; every error names the source and the key.
class Reader {
 public:
  Reader(const Json& json, const std::string& source) : json_(json), source_(source) {
    if (!json_.is_object()) {
      throw SettingsError(source_ + ": the settings must be a JSON object");
    }
  }

  void text(const char* key, std::string& out) const {
    if (const Json* value = find(key)) {
      if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
        fail(key, "must be a non-empty text");
      }
      out = value->get<std::string>();
    }
  }

  void host(const char* key, std::string& out) const {
    text(key, out);
    if (out.find_first_of("/ \t\r\n?#@") != std::string::npos) {
      fail(key, "must be a host name without scheme or path");
    }
  }

  // An absolute https address with the `place` of the record id ("{pmid}").
  void recordAddress(const char* key, const std::string& place, std::string& out) const {
    std::string address;
    text(key, address);
    if (address.empty()) {
      return;
    }
    if (!address.starts_with("https://") || address.find(place) == std::string::npos ||
        address.find_first_of(" \t\r\n") != std::string::npos) {
      fail(key, "must be an https address holding " + place);
    }
    out = address;
  }

  void oneOf(const char* key, std::initializer_list<const char*> values, std::string& out) const {
    std::string value;
    text(key, value);
    if (value.empty()) {
      return;
    }
    for (const char* allowed : values) {
      if (value == allowed) {
        out = value;
        return;
      }
    }
    fail(key, "has an unknown value");
  }

  void allowList(const char* key, EmailAllowList& out) const {
    const Json* value = find(key);
    if (value == nullptr) {
      return;
    }
    if (!value->is_array()) {
      fail(key, "must be a list of e-mail addresses");
    }
    std::vector<std::string> addresses;
    for (const auto& entry : *value) {
      if (!entry.is_string()) {
        fail(key, "must be a list of e-mail addresses");
      }
      addresses.push_back(entry.get<std::string>());
    }
    out = EmailAllowList(addresses);
  }

  void endpoints(const char* key, EndpointOverrides& out) const {
    const Json* value = find(key);
    if (value == nullptr) {
      return;
    }
    if (!value->is_object()) {
      fail(key, "must be an object of service addresses");
    }
    const Reader inner(*value, source_ + ": \"" + key + "\"");
    inner.endpoint("cognitoIdp", out.cognitoIdp);
    inner.endpoint("cognitoIdentity", out.cognitoIdentity);
    inner.endpoint("s3", out.s3);
    inner.endpoint("graphql", out.graphql);
    inner.endpoint("reportChat", out.reportChat);
  }

 private:
  const Json* find(const char* key) const {
    const auto it = json_.find(key);
    return it == json_.end() || it->is_null() ? nullptr : &*it;
  }

  [[noreturn]] void fail(const char* key, const std::string& problem) const {
    throw SettingsError(source_ + ": \"" + key + "\" " + problem);
  }

  // An absolute https address; plain http only for the loopback host of a local service.
  void endpoint(const char* key, std::optional<std::string>& out) const {
    std::string address;
    text(key, address);
    if (address.empty()) {
      return;
    }
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    bool valid = false;
    if (uri != nullptr) {
      const std::string scheme = g_uri_get_scheme(uri);
      const char* hostName = g_uri_get_host(uri);
      const std::string host = hostName != nullptr ? hostName : "";
      const bool loopback = host == "127.0.0.1" || host == "localhost" || host == "::1";
      valid = !host.empty() && (scheme == "https" || (scheme == "http" && loopback));
      g_uri_unref(uri);
    }
    if (!valid) {
      fail(key, "must be an https address (http only for a loopback host)");
    }
    out = address;
  }

  const Json& json_;
  std::string source_;
};

}  // namespace

InstallationSettings InstallationSettings::fromJson(const Json& json, const std::string& source) {
  const Reader reader(json, source);
  InstallationSettings settings;
  reader.host("webSiteHost", settings.webSiteHost_);
  reader.host("watchLinkHost", settings.watchLinkHost_);
  reader.host("publicReportsHost", settings.publicReportsHost_);
  reader.host("partnerFormulaHost", settings.partnerFormulaHost_);
  reader.host("ncbiHost", settings.ncbiHost_);
  reader.text("supportAddress", settings.supportAddress_);
  reader.text("reportsBucket", settings.reportsBucket_);
  reader.recordAddress("pubmedRecordAddress", "{pmid}", settings.pubmedRecordAddress_);
  reader.recordAddress("pubmedCentralArticleAddress", "{pmcid}",
                       settings.pubmedCentralArticleAddress_);
  reader.host("journalPublisherHost", settings.journalPublisherHost_);
  reader.text("celiacTagStudyCitation", settings.celiacTagStudyCitation_);
  reader.text("traitPdfSiteLabel", settings.traitPdfSiteLabel_);
  reader.text("traitPdfContactLabel", settings.traitPdfContactLabel_);
  reader.allowList("testers", settings.testers_);
  reader.allowList("forumTesters", settings.forumTesters_);
  reader.allowList("watchLinkTesters", settings.watchLinkTesters_);
  reader.allowList("reportBetaTesters", settings.reportBetaTesters_);
  reader.endpoints("endpoints", settings.endpoints_);
  reader.oneOf("authFlow", {"USER_SRP_AUTH", "USER_PASSWORD_AUTH"}, settings.authFlow_);
  return settings;
}

InstallationSettings InstallationSettings::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    throw SettingsError(file.string() + ": the installation settings file cannot be read");
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Json json;
  try {
    json = Json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    throw SettingsError(file.string() + ": not valid JSON: " + error.what());
  }
  return fromJson(json, file.string());
}

std::string InstallationSettings::pubmedRecordUrl(const std::string& pmid) const {
  std::string url = pubmedRecordAddress_;
  const std::size_t at = url.find("{pmid}");
  return url.replace(at, 6, pmid);
}

std::string InstallationSettings::pubmedCentralArticleUrl(const std::string& pmcid) const {
  std::string url = pubmedCentralArticleAddress_;
  const std::size_t at = url.find("{pmcid}");
  return url.replace(at, 7, pmcid);
}

std::filesystem::path InstallationSettings::programFile() {
  if (const char* file = std::getenv("ORVANTA_INSTALLATION_SETTINGS");
      file != nullptr && *file != '\0') {
    return file;
  }
  return ov::assets::programShareDir() / "installation.json";
}

}  // namespace ov::settings
