#pragma once

#include <string>
#include <string_view>

namespace ov::pgx {

// Whether a link from the tables may be opened: an http or https address with a host.
bool isWebLink(std::string_view url);

// The older web reports of a genome on the legacy report site.
std::string legacyDynamicSearchUrl(const std::string& origin, const std::string& custID);
std::string legacyDiplotypesUrl(const std::string& origin, const std::string& custID);

// A mail to the support address with the subject "PGx Data Request - " and the genome id.
std::string supportMailUrl(const std::string& supportAddress, const std::string& custID);

}  // namespace ov::pgx
