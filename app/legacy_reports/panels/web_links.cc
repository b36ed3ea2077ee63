/*
 * Finds web addresses with one shared pattern, either to list them or to cut them out of a text.
 */
#include "app/legacy_reports/panels/web_links.h"

#include <algorithm>

#include "platform/text/regex.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

const text::Regex& addressPattern() {
  static const text::Regex pattern("https?://[^\\s<>\"]+");
  return pattern;
}

std::string_view withoutTrailingPunctuation(std::string_view address) {
  // An ending such as ")." takes two turns, last character first.
  while (!address.empty() &&
         std::string_view(".,;)").find(address.back()) != std::string_view::npos)
    address.remove_suffix(1);
  return address;
}

}  // namespace

std::vector<std::string> webLinksIn(const std::vector<std::string>& texts) {
  std::vector<std::string> links;
  for (const auto& text : texts) {
    for (const auto& match : addressPattern().findAll(text)) {
      std::string address(withoutTrailingPunctuation(match.in(text)));
      // Compared after trimming, so an address followed by a comma in one text and a full stop in
      // another is listed once.
      if (std::find(links.begin(), links.end(), address) == links.end())
        links.push_back(std::move(address));
    }
  }
  return links;
}

std::string textWithoutLinks(std::string_view text) {
  static const text::Regex blankLines("\n{3,}");
  // Addresses go first, since removing one that stood alone on its line can create the very run of
  // line feeds shortened here.
  const std::string cleaned = blankLines.replaceAll(addressPattern().replaceAll(text, ""), "\n\n");
  return std::string(text::trim(cleaned));
}

}  // namespace ov
