#include "app/legacy_reports/report_query.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/text/lower_case_map.h"

namespace ov {
namespace {

// White space as regular expressions know it, Unicode spaces and the byte-order mark included.
bool isSpace(UChar32 c) {
  return u_isUWhiteSpace(c) || c == 0xFEFF;
}

std::vector<std::string> splitAtSpace(const std::string& text) {
  std::vector<std::string> pieces;
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  int32_t start = -1;
  for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
    bool space = isSpace(unicode.char32At(i));
    if (!space && start < 0) {
      start = i;
    } else if (space && start >= 0) {
      pieces.emplace_back();
      unicode.tempSubStringBetween(start, i).toUTF8String(pieces.back());
      start = -1;
    }
  }
  if (start >= 0) {
    pieces.emplace_back();
    unicode.tempSubStringBetween(start).toUTF8String(pieces.back());
  }
  return pieces;
}

}  // namespace

ReportQuery::ReportQuery(std::string text)
    : text_(std::move(text)), terms_(splitAtSpace(text::toLowerCase(text_))) {}

const ReportQuery& ReportQuery::empty() {
  static const ReportQuery kEmpty;
  return kEmpty;
}

bool ReportQuery::matches(const std::vector<std::string>& fields) const {
  if (terms_.empty()) {
    return true;
  }
  std::string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      joined += '\n';
    }
    joined += fields[i];
  }
  const std::string haystack = text::toLowerCase(joined);
  for (const std::string& term : terms_) {
    if (haystack.find(term) == std::string::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace ov
