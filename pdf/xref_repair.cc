#include "pdf/xref_repair.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

namespace ov::pdf {

namespace {

constexpr std::string_view kObj = " 0 obj";
constexpr std::string_view kXref = "xref";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text after `key` up to the next "/" or ">>", trimmed ("16 0 R").
std::optional<std::string> valueOf(const std::string& dict, std::string_view key) {
  const auto at = dict.find(key);
  if (at == std::string::npos)
    return std::nullopt;
  std::size_t begin = at + key.size();
  std::size_t end = begin;
  while (end < dict.size() && dict[end] != '/' && dict.compare(end, 2, ">>") != 0)
    ++end;
  while (begin < end && std::isspace(static_cast<unsigned char>(dict[begin])))
    ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(dict[end - 1])))
    --end;
  return dict.substr(begin, end - begin);
}

}  // namespace

void XrefRepair::observe(const char* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i, ++offset_) {
    const char c = data[i];
    if (capturing_)
      tail_ += c;
    switch (phase_) {
      case Phase::idle:
        if (lineStart_ && isDigit(c)) {
          phase_ = Phase::digits;
          number_ = static_cast<std::uint64_t>(c - '0');
          start_ = offset_;
        }
        break;
      case Phase::digits:
        if (isDigit(c) && number_ < (1ULL << 40)) {
          number_ = number_ * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == ' ') {
          phase_ = Phase::suffix;
          matched_ = 1;
        } else {
          phase_ = Phase::idle;
        }
        break;
      case Phase::suffix:
        if (c == kObj[matched_]) {
          if (++matched_ == kObj.size()) {
            objects_[number_] = start_;
            phase_ = Phase::idle;
          }
        } else {
          phase_ = Phase::idle;
        }
        break;
    }
    // "xref" at the start of a line begins the cross-reference section.
    if (xrefMatched_ > 0 || lineStart_) {
      if (c == kXref[xrefMatched_]) {
        if (++xrefMatched_ == kXref.size()) {
          tail_ = std::string(kXref);
          capturing_ = true;
          xrefMatched_ = 0;
        }
      } else {
        xrefMatched_ = 0;
      }
    }
    lineStart_ = c == '\n' || c == '\r';
    last_ = c;
  }
}

std::string XrefRepair::update() const {
  if (!capturing_)
    return {};
  std::istringstream in(tail_);
  std::string word;
  in >> word;  // "xref"
  std::vector<std::uint64_t> missing;
  while (in >> word && word != "trailer") {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    if (std::from_chars(word.data(), word.data() + word.size(), first).ec != std::errc() ||
        !(in >> count))
      return {};
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t at = 0;
      std::uint64_t generation = 0;
      std::string kind;
      if (!(in >> at >> generation >> kind))
        return {};
      const auto found = objects_.find(first + i);
      if (kind == "n" && (found == objects_.end() || found->second != at))
        missing.push_back(first + i);
    }
  }
  if (missing.empty() || word != "trailer")
    return {};
  const auto dictEnd = tail_.find("startxref", static_cast<std::size_t>(in.tellg()));
  const std::size_t trailerAt = tail_.find("trailer");
  const std::string trailer = tail_.substr(trailerAt, dictEnd - trailerAt);
  const auto size = valueOf(trailer, "/Size");
  const auto root = valueOf(trailer, "/Root");
  if (!size || !root || dictEnd == std::string::npos)
    return {};
  std::uint64_t previous = 0;
  {
    std::istringstream rest(tail_.substr(dictEnd + 9));
    if (!(rest >> previous))
      return {};
  }

  std::string out = last_ == '\n' ? "" : "\n";
  std::map<std::uint64_t, std::uint64_t> written;
  for (const std::uint64_t number : missing) {
    written[number] = offset_ + out.size();
    out += std::to_string(number) + " 0 obj\nnull\nendobj\n";
  }
  const std::uint64_t xrefAt = offset_ + out.size();
  out += "xref\n";
  char entry[32];
  for (const auto& [number, at] : written) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(at));
    out += std::to_string(number) + " 1\n" + entry;
  }
  out += "trailer\n<< /Size " + *size + " /Root " + *root;
  if (const auto info = valueOf(trailer, "/Info"))
    out += " /Info " + *info;
  out += " /Prev " + std::to_string(previous) + " >>\nstartxref\n" + std::to_string(xrefAt) +
         "\n%%EOF\n";
  return out;
}

}  // namespace ov::pdf
