#include "app/legacy_reports/widgets/report_texts.h"

#include <glib.h>

#include <algorithm>

namespace ov {

std::string allelePipsText(std::optional<std::int64_t> copies, std::int64_t total,
                           const std::string& alleleName) {
  if (!copies) {
    return "Not genotyped";
  }
  return std::to_string(*copies) + " of " + std::to_string(total) +
         (total == 1 ? " copy" : " copies") + " of the " + alleleName;
}

std::optional<std::string> citationLinkUrl(const std::string& citation) {
  // The URI parser also takes spaces, controls and other letters: a citation with words after
  // its address would be linked whole.
  const bool oneAddress = std::all_of(citation.begin(), citation.end(), [](unsigned char c) {
    return c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\';
  });
  if (!oneAddress) {
    return std::nullopt;
  }
  GUri* uri = g_uri_parse(citation.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) {
    return std::nullopt;
  }
  std::string scheme = g_uri_get_scheme(uri);
  bool web = (scheme == "http" || scheme == "https") && g_uri_get_host(uri) != nullptr &&
             *g_uri_get_host(uri) != '\0';
  g_uri_unref(uri);
  if (!web) {
    return std::nullopt;
  }
  return citation;
}

std::string findingRsidText(const LegacyFinding& row) {
  return row.displayRsid() + (row.isImputed() ? " · imputed" : "");
}

std::string yourGenotypeText(const std::string& genotype) {
  return "Your genotype: " + (genotype == "N/A" ? std::string("not read") : genotype);
}

std::string imputationHeadline(const LegacyReport& report) {
  std::int64_t notRead = 0;
  std::int64_t all = 0;
  for (const LegacyFinding& row : report.allFindings()) {
    ++all;
    if (row.zygosity == Zygosity::noCall) {
      ++notRead;
    }
  }
  if (notRead == 0) {
    return "Get more from your DNA data";
  }
  return "Your DNA chip didn't read " + std::to_string(notRead) + " of the " + std::to_string(all) +
         " SNPs in this report";
}

}  // namespace ov
