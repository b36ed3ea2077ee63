/*
 * Derives the reference key of a supplement, converts entries to and from JSON, and turns a goal's
 * colour text into a number. key() relies on pathSegments() to reduce the link to its decoded path
 * and falls back to the name when that yields nothing.
 */
#include "app/almanix/supplement.h"

#include <glib.h>

#include <optional>

#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"
#include "platform/text/lower_case_map.h"

namespace ov {

namespace {

// "%41" becomes 4 * 16 + 1 = 65, the letter "A". One incomplete or non-hexadecimal escape, such as
// "%4" at the end, fails the whole piece.
std::optional<std::string> percentDecoded(const std::string& piece) {
  std::string out;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != '%') {
      out += piece[i];
      continue;
    }
    const int high = i + 1 < piece.size() ? g_ascii_xdigit_value(piece[i + 1]) : -1;
    const int low = i + 2 < piece.size() ? g_ascii_xdigit_value(piece[i + 2]) : -1;
    if (high < 0 || low < 0)
      return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool isSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first)
    return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The path segments of a URI reference, percent-decoded; none when it cannot be decoded.
std::optional<std::vector<std::string>> pathSegments(std::string link) {
  if (const auto hash = link.find('#'); hash != std::string::npos)
    link.erase(hash);
  if (const auto query = link.find('?'); query != std::string::npos)
    link.erase(query);
  std::size_t colon = link.find(':');
  if (colon != std::string::npos && colon > 0) {
    bool scheme = true;
    for (std::size_t i = 0; i < colon; ++i)
      scheme = scheme && isSchemeChar(link[i], i == 0);
    // A colon after the first slash belongs to the path, so "a/b:c" keeps its start.
    const auto slash = link.find('/');
    if (scheme && (slash == std::string::npos || slash > colon))
      link.erase(0, colon + 1);
  }
  if (link.rfind("//", 0) == 0) {
    const auto end = link.find('/', 2);
    link = end == std::string::npos ? std::string() : link.substr(end);
  }
  if (!link.empty() && link.front() == '/')
    link.erase(0, 1);
  std::vector<std::string> segments;
  if (link.empty())
    return segments;
  // Decoding follows splitting, so an encoded slash ("%2F") stays inside its segment.
  std::size_t start = 0;
  for (;;) {
    const auto slash = link.find('/', start);
    const std::string piece =
        link.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::optional<std::string> decoded = percentDecoded(piece);
    if (!decoded)
      return std::nullopt;
    segments.push_back(std::move(*decoded));
    if (slash == std::string::npos)
      break;
    start = slash + 1;
  }
  return segments;
}

std::string removeAll(std::string text, const std::string& what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
    text.erase(at, what.size());
  return text;
}

}  // namespace

std::string Supplement::key() const {
  const std::optional<std::vector<std::string>> segments = pathSegments(link);
  if (segments && !segments->empty())
    return removeAll(segments->back(), ".php");
  // Used for a link that cannot be decoded as well as for one without a path: "Vitamin D3" gives
  // "vitamin-d3".
  std::string key = text::toLowerCase(name);
  for (char& c : key) {
    if (c == ' ')
      c = '-';
  }
  return key;
}

Supplement Supplement::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object())
    throw json::TypeError("supplement: not an object");
  Supplement s;
  s.name = json::optString(json, "name").value_or("");
  s.link = json::optString(json, "link").value_or("");
  if (const auto it = json.find("tokens"); it != json.end() && !it->is_null()) {
    if (!it->is_array())
      throw json::TypeError("supplement tokens: not a list");
    for (const auto& token : *it)
      s.tokens.push_back(json::asString(token, "supplement token"));
  }
  return s;
}

nlohmann::ordered_json Supplement::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["name"] = name;
  json["link"] = link;
  json["tokens"] = tokens;
  return json;
}

// "#008080" loses its "#" and gains the opaque alpha "FF", giving 0xFF008080.
std::uint32_t SupplementGoal::colorValue() const {
  std::string digits = color;
  if (const auto hash = digits.find('#'); hash != std::string::npos)
    digits.erase(hash, 1);
  digits = "FF" + digits;
  // Sixteen hexadecimal digits are the most that fit the 64-bit value below.
  if (digits.size() > 16)
    return kAlmanixTeal;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int v = g_ascii_xdigit_value(c);
    if (v < 0)
      return kAlmanixTeal;
    value = value * 16 + static_cast<std::uint64_t>(v);
  }
  // Keeping the low 32 bits lets an eight-digit colour bring its own alpha: "80FF0000" is read as
  // FF80FF0000 and yields 0x80FF0000.
  return static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
}

std::string SupplementGoal::toString() const {
  return "SupplementGoal(name: " + name + ", supplements: " + std::to_string(supplements.size()) +
         ")";
}

}  // namespace ov
