/*
 * Replaces or drops the C1 control characters of a UTF-8 text in one pass over its bytes.
 */
#include "app/legacy_reports/pdf/c1_clean.h"

namespace ov {

const C1Table& standardC1Table() {
  static const C1Table kTable{
      {U'\u0091', "‘"}, {U'\u0092', "’"}, {U'\u0093', "“"}, {U'\u0094', "”"},
      {U'\u0096', "–"}, {U'\u0097', "—"}, {U'\u0085', "…"},
  };
  return kTable;
}

std::string cleanC1(std::string_view text, const C1Table& table) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In UTF-8, U+0080 to U+009F are the two bytes C2 80 to C2 9F.
    const auto lead = static_cast<unsigned char>(text[i]);
    // A C2 at the very end has no partner and is copied as it is.
    if (lead == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        if (const auto entry = table.find(static_cast<char32_t>(next)); entry != table.end())
          out += entry->second;
        // Skips the second byte with or without an entry: by the standard table, C2 85 becomes the
        // ellipsis and C2 81 vanishes.
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace ov
