#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace ov::holistic_items {

// The recommendations of one category as normalised items (lower case, one written form each).
struct CategoryItems {
  std::set<std::string> supplements;
  std::set<std::string> pharma;
  std::set<std::string> avoid;
};

// Category name to its items, in the order the names were first met.
using CategorySummary = std::vector<std::pair<std::string, CategoryItems>>;

struct ParseOptions {
  // Drops pieces that mention "avoid" (a supplement list that says what to avoid).
  bool filterAvoid = false;
  // Drops one final "." of each piece.
  bool stripTrailingPeriod = false;
};

// The items named in a free-text list: split at ";" and ",", parenthesised remarks as items of
// their own, explanatory fragments dropped, each item normalised.
std::set<std::string> parseItemList(std::string_view text, ParseOptions options = {});

// The text without its "(...)" groups, and the groups' inner texts that are not blank.
std::pair<std::string, std::vector<std::string>> extractItemsFromParentheses(std::string_view text);
// Raw pieces: split at ";" and at "," except after "e.g", "i.e", "etc", "vs" and "approx".
std::vector<std::string> splitPieces(std::string_view text);
// Whether a piece is a remark, not an item ("none", "e.g.", "... which may ...").
bool isExplanatoryFragment(std::string_view piece);
// Lower case, one written form per item (concentrations such as "2% ..." are kept as written).
std::string normalizeItem(std::string_view piece);

// A table cell: display forms sorted by character code, at most 20, joined by ", "; "—" when none.
std::string formatItemList(const std::set<std::string>& items);
std::string preferredDisplay(const std::string& item);

// The items of every named category entry ({"name", "summary", "genes"}) gathered over its gene
// rows. Throws json::TypeError when an entry's "genes" is present but not a list.
CategorySummary buildCategorySummary(const json::Json& categories);

}  // namespace ov::holistic_items
