/*
 * Turns free text listing things to take or avoid into sets of uniform item names, and those sets
 * back into display text. parseItemList() lifts out parenthesised groups, splits everything into
 * pieces, drops remarks and maps the rest through the synonym table. buildCategorySummary() runs
 * it over three kinds of columns for each category's gene rows and merges the results.
 * preferredDisplay() and formatItemList() go the other way. Items are lower case inside the sets,
 * and both tables are keyed that way, so a new table key must be lower case too.
 */
#include "app/trait_reports/pdf/holistic_items.h"

#include <algorithm>
#include <array>
#include <map>

#include "app/trait_reports/trait_text.h"
#include "platform/json/type_error.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov::holistic_items {

namespace {

// Looks like a plain hyphen but compares as different text, so normalizeItem() replaces it before
// the synonym lookup.
constexpr std::string_view kNonBreakingHyphen = "\u2011";

// Maps each known wording to its item name, such as "tanning beds" to "uv exposure". The table is
// built on the first call and kept for later ones. Keys must match what normalizeItem() looks up:
// lower case, trimmed and with plain hyphens.
const std::map<std::string, std::string, std::less<>>& synonyms() {
  static const std::map<std::string, std::string, std::less<>> table = [] {
    // Listed by item for easier editing and turned round below. An item need not be among its own
    // wordings: "pollution" is not, yet it stays "pollution" because normalizeItem() returns text
    // it can't find unchanged.
    const std::vector<std::pair<const char*, std::vector<const char*>>> groups = {
        {"uv exposure",
         {"uv", "uv radiation", "sun", "sun exposure", "excessive uv exposure", "uv triggers",
          "uv damage", "tanning", "tanning beds"}},
        {"spf 30+", {"spf 30+ sunscreen"}},
        {"spf 50+", {"spf 50+ sunscreen"}},
        {"pollution", {"pollutants"}},
        {"toxins", {"toxins", "environmental toxins"}},
        {"stress", {"chronic stress", "stress-induced il-6"}},
        {"vitamin e-rich foods", {"vitamin e foods"}},
        {"vitamin c-rich foods", {"vitamin c foods"}},
        {"selenium-rich foods", {"selenium-rich foods"}},
        {"niacin-rich foods", {"niacin foods", "niacin-rich foods"}},
        {"gla-rich foods", {"gla-rich foods"}},
        {"lycopene-rich foods", {"lycopene-rich foods"}},
        {"ferulic-rich foods", {"ferulic-rich foods"}},
        {"antioxidant-rich foods", {"antioxidant foods"}},
        {"sulfur-rich foods", {"sulfur-rich foods"}},
        {"glycine-rich foods", {"glycine-rich foods"}},
        {"cholesterol-rich foods", {"cholesterol-rich foods", "cholesterol-balanced foods"}},
        {"hydrating foods", {"hydrating foods"}},
        {"circulation-boosting foods", {"circulation-boosting foods"}},
        {"low-sodium foods", {"low-sodium foods"}},
        {"soothing foods", {"soothing foods like oats"}},
        {"anti-inflammatory foods", {"anti-inflammatory diet", "anti-inflammatory foods"}},
        {"inflammatory foods",
         {"inflammatory diets", "inflammation triggers", "inflammatory foods",
          "inflammatory diets high in processed foods"}},
        {"balanced diet", {"clean diet", "eat clean", "balanced diet"}},
        {"low-gi foods", {"low-gi foods"}},
        {"low-dairy", {"low-dairy diet"}},
        {"low-androgen foods", {"low-androgen foods"}},
        {"allergens", {"allergens"}},
        {"fragrances", {"fragrances"}},
        {"fried foods", {"fried foods"}},
        {"dairy", {"dairy"}},
        {"high-glycemic foods", {"high-glycemic foods", "high-gi diets"}},
        {"sugar", {"sugar"}},
        {"dry environments", {"dry climates", "dry environments", "dry air"}},
        {"hot showers", {"hot showers"}},
        {"poor exfoliation", {"poor exfoliation"}},
        {"smoking", {"smoking"}},
        {"alcohol products", {"alcohol products", "alcohol-based products"}},
        {"excessive alcohol", {"excessive alcohol intake"}},
        {"vitamin c deficiency", {"vitamin c deficiency"}},
        {"vitamin d deficiency", {"vitamin d deficiency"}},
        {"selenium deficiency", {"selenium deficiency"}},
        {"omega-3 deficiency", {"omega-3 deficiency"}},
    };
    std::map<std::string, std::string, std::less<>> map;
    for (const auto& [item, forms] : groups)
      for (const char* form : forms)
        map.emplace(form, item);
    return map;
  }();
  return table;
}

// Fixed spellings by item name, needed where capitalising the first letter of each word is not
// enough: "low-gi foods" would otherwise become "Low-gi Foods" and "spf 30+" would become "Spf
// 30+".
const std::map<std::string, std::string, std::less<>>& displayForms() {
  static const std::map<std::string, std::string, std::less<>> table = {
      {"uv exposure", "UV Exposure"},
      {"pollution", "Pollution"},
      {"toxins", "Toxins"},
      {"stress", "Stress"},
      {"spf 30+", "SPF 30+"},
      {"spf 50+", "SPF 50+"},
      {"vitamin e-rich foods", "Vitamin E-Rich Foods"},
      {"vitamin c-rich foods", "Vitamin C-Rich Foods"},
      {"selenium-rich foods", "Selenium-Rich Foods"},
      {"niacin-rich foods", "Niacin-Rich Foods"},
      {"gla-rich foods", "GLA-Rich Foods"},
      {"lycopene-rich foods", "Lycopene-Rich Foods"},
      {"ferulic-rich foods", "Ferulic-Rich Foods"},
      {"antioxidant-rich foods", "Antioxidant-Rich Foods"},
      {"sulfur-rich foods", "Sulfur-Rich Foods"},
      {"glycine-rich foods", "Glycine-Rich Foods"},
      {"cholesterol-rich foods", "Cholesterol-Rich Foods"},
      {"hydrating foods", "Hydrating Foods"},
      {"circulation-boosting foods", "Circulation-Boosting Foods"},
      {"low-sodium foods", "Low-Sodium Foods"},
      {"soothing foods", "Soothing Foods"},
      {"anti-inflammatory foods", "Anti-Inflammatory Foods"},
      {"inflammatory foods", "Inflammatory Foods"},
      {"balanced diet", "Balanced Diet"},
      {"low-gi foods", "Low-GI Foods"},
      {"low-dairy", "Low-Dairy"},
      {"low-androgen foods", "Low-Androgen Foods"},
      {"allergens", "Allergens"},
      {"fragrances", "Fragrances"},
      {"fried foods", "Fried Foods"},
      {"dairy", "Dairy"},
      {"high-glycemic foods", "High-Glycemic Foods"},
      {"sugar", "Sugar"},
      {"dry environments", "Dry Environments"},
      {"hot showers", "Hot Showers"},
      {"poor exfoliation", "Poor Exfoliation"},
      {"smoking", "Smoking"},
      {"alcohol products", "Alcohol Products"},
      {"excessive alcohol", "Excessive Alcohol"},
      {"vitamin c deficiency", "Vitamin C Deficiency"},
      {"vitamin d deficiency", "Vitamin D Deficiency"},
      {"selenium deficiency", "Selenium Deficiency"},
      {"omega-3 deficiency", "Omega-3 Deficiency"},
  };
  return table;
}

// Copies the stretches between matches and never searches the inserted text again. from must not
// be empty: an empty match would not move start forward and the loop would not end.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(text, start);
  return out;
}

std::string lowerTrimmed(std::string_view text) {
  return std::string(text::trim(text::toLowerCase(text)));
}

// True when a digit stands directly before a percent sign: "5% zinc" counts, "5 % zinc" does not.
// Starting at 1 keeps the look back inside the text.
bool hasPercentage(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] == '%' && text[i - 1] >= '0' && text[i - 1] <= '9')
      return true;
  return false;
}

}  // namespace

// Returns the text without its parenthesised parts, and the contents of those parts. "sun
// (tanning, uv) care" gives "sun  care" with both spaces kept, and one group "tanning, uv". A
// group ends at the first closing parenthesis, so nesting is not followed.
std::pair<std::string, std::vector<std::string>> extractItemsFromParentheses(
    std::string_view text) {
  std::string main;
  std::vector<std::string> groups;
  std::size_t copied = 0;
  std::size_t open = text.find('(');
  while (open != std::string_view::npos) {
    const std::size_t close = text.find(')', open + 1);
    // An unclosed parenthesis ends the search, and the final append keeps it and the text after it
    // in main.
    if (close == std::string_view::npos)
      break;
    // An empty pair is stepped over without moving copied, so "()" stays in main.
    if (close == open + 1) {
      open = text.find('(', open + 1);
      continue;
    }
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    // A group of blanks alone is still cut from main but yields no group.
    if (!trait_text::isBlank(inner))
      groups.emplace_back(inner);
    main.append(text.substr(copied, open - copied));
    copied = close + 1;
    open = text.find('(', copied);
  }
  main.append(text.substr(copied));
  return {main, groups};
}

// Splits at each semicolon, and at commas unless the text before the comma ends in one of the
// listed abbreviations. "zinc, e.g, oats; tea" gives "zinc", " e.g, oats" and " tea". Pieces are
// neither trimmed nor filtered, so empty ones are possible and callers must expect them.
std::vector<std::string> splitPieces(std::string_view text) {
  // Written without a final period, so "e.g., oats" does split after "e.g.";
  // isExplanatoryFragment() then drops the lone abbreviation.
  static constexpr std::array<std::string_view, 5> kNoSplitAfter = {"e.g", "i.e", "etc", "vs",
                                                                    "approx"};
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(';', start);
    const std::string_view part =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string piece;
    for (std::size_t i = 0; i < part.size(); ++i) {
      if (part[i] == ',') {
        const std::string_view before = part.substr(0, i);
        const bool keep =
            std::any_of(kNoSplitAfter.begin(), kNoSplitAfter.end(),
                        [&](std::string_view word) { return before.ends_with(word); });
        if (!keep) {
          pieces.push_back(std::move(piece));
          // A moved-from string has no promised content, so it is cleared before the next piece is
          // gathered.
          piece.clear();
          continue;
        }
      }
      piece += part[i];
    }
    // The text after the last comma is a piece too, even when empty, so empty input returns one
    // empty piece.
    pieces.push_back(std::move(piece));
    if (end == std::string_view::npos)
      return pieces;
    start = end + 1;
  }
}

// Tells whether a piece is a remark rather than an item. The words for nothing and the
// abbreviations must be the whole piece, while the remarks may stand anywhere in it: "sugar which
// may harm" is dropped as a whole.
bool isExplanatoryFragment(std::string_view piece) {
  static constexpr std::array<std::string_view, 3> kNothing = {"none", "nothing", "none specified"};
  static constexpr std::array<std::string_view, 15> kAbbreviations = {
      "e.g",  "e.g.", "e.g,", "i.e", "i.e.",   "i.e,",    "etc",    "etc.",
      "etc,", "vs",   "vs.",  "vs,", "approx", "approx.", "approx,"};
  static constexpr std::array<std::string_view, 5> kExampleLeads = {"e.g,", "i.e,", "etc,", "vs,",
                                                                    "approx,"};
  static constexpr std::array<std::string_view, 9> kRemarks = {
      "which depletes",    "which reduces",     "which can exacerbate",
      "as it exacerbates", "prevent worsening", "which impairs",
      "which may",         "such as",           "poor care"};
  const std::string lower = lowerTrimmed(piece);
  auto isOneOf = [&](const auto& list) {
    return std::find(list.begin(), list.end(), lower) != list.end();
  };
  if (isOneOf(kNothing) || isOneOf(kAbbreviations))
    return true;
  // Checked before the remarks, so a piece that begins with an example lead is kept even if it
  // also contains a phrase such as "such as".
  for (std::string_view lead : kExampleLeads)
    if (lower.starts_with(lead))
      return false;
  return std::any_of(kRemarks.begin(), kRemarks.end(), [&](std::string_view remark) {
    return lower.find(remark) != std::string::npos;
  });
}

// Brings a piece to the form kept in the item sets: lower case, trimmed, plain hyphens, then the
// synonym's item name if there is one. " Chronic Stress" becomes "stress".
std::string normalizeItem(std::string_view piece) {
  if (piece.empty())
    return {};
  const std::string item = replaceAll(lowerTrimmed(piece), kNonBreakingHyphen, "-");
  // A piece with a percentage keeps its own wording, so a stated strength is not lost to a general
  // item name.
  if (hasPercentage(piece))
    return item;
  const auto found = synonyms().find(item);
  return found == synonyms().end() ? item : found->second;
}

// The set removes repeats after synonyms are applied: "UV radiation, Tanning (sun)" gives the
// single item "uv exposure". Text in parentheses is treated as further items on a level with the
// rest.
std::set<std::string> parseItemList(std::string_view text, ParseOptions options) {
  std::set<std::string> items;
  if (text.empty())
    return items;
  auto [main, groups] = extractItemsFromParentheses(text);
  std::vector<std::string> pieces = splitPieces(main);
  for (const auto& group : groups) {
    auto more = splitPieces(group);
    pieces.insert(pieces.end(), more.begin(), more.end());
  }
  for (const auto& raw : pieces) {
    std::string piece{text::trim(raw)};
    // One period is removed, before the emptiness check, so a piece that is just "." is dropped.
    if (options.stripTrailingPeriod && piece.ends_with('.'))
      piece.pop_back();
    if (piece.empty())
      continue;
    // Leaves out the whole piece if "avoid" occurs anywhere in it, in any case, so that advice
    // against something does not end up in a list of recommendations.
    if (options.filterAvoid && text::toLowerCase(piece).find("avoid") != std::string::npos)
      continue;
    // Must run on the piece before normalizeItem(), which does not filter remarks.
    if (isExplanatoryFragment(piece))
      continue;
    std::string item = normalizeItem(piece);
    if (!item.empty())
      items.insert(std::move(item));
  }
  return items;
}

// Uses the fixed spelling if there is one, else capitalises word by word: "zinc and iron" becomes
// "Zinc and Iron". Words are split at spaces alone, so in "plant-based milk" the "b" stays small.
std::string preferredDisplay(const std::string& item) {
  const auto found = displayForms().find(item);
  if (found != displayForms().end())
    return found->second;
  std::string shown;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = item.find(' ', start);
    std::string word =
        item.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Just the letters a to z are raised; a word that starts with a digit, a sign or a non-ASCII
    // byte is left as it is. The empty check also guards word[0] when two spaces meet.
    if (!word.empty() && word != "and" && word != "or" && word != "the" && word[0] >= 'a' &&
        word[0] <= 'z') {
      word[0] = static_cast<char>(word[0] - 'a' + 'A');
    }
    shown += word;
    if (end == std::string::npos)
      return shown;
    shown += ' ';
    start = end + 1;
  }
}

// An empty set gives a dash, so the result is never empty for lack of items.
std::string formatItemList(const std::set<std::string>& items) {
  if (items.empty())
    return "\u2014";
  std::vector<std::string> shown;
  shown.reserve(items.size());
  for (const auto& item : items)
    shown.push_back(preferredDisplay(item));
  // Sorted again, because display spellings can order differently from the lower-case items:
  // capitals come before small letters in this byte order.
  std::sort(shown.begin(), shown.end());
  // The cut comes after the sort, so the first 20 spellings in that order remain, with nothing to
  // show that more existed.
  if (shown.size() > 20)
    shown.resize(20);
  std::string text;
  for (const auto& entry : shown) {
    if (!text.empty())
      text += ", ";
    text += entry;
  }
  return text;
}

// Collects each named category's items, in the order names are first met. Input that is not a list
// gives an empty summary, and entries without a name are skipped.
CategorySummary buildCategorySummary(const json::Json& categories) {
  CategorySummary summary;
  if (!categories.is_array())
    return summary;
  for (const auto& entry : categories) {
    const std::string name = trait_text::fieldText(entry, "name");
    if (name.empty())
      continue;
    const json::Json* genes = nullptr;
    if (entry.is_object()) {
      const auto found = entry.find("genes");
      // Missing or null genes are accepted as none, but any other value that is not a list throws,
      // which abandons the whole summary.
      if (found != entry.end() && !found->is_null()) {
        if (!found->is_array())
          throw json::TypeError("The genes of category " + name + " are not a list");
        genes = &*found;
      }
    }
    // A repeated name keeps its first position but starts again with empty sets, so the last entry
    // of that name supplies the items.
    auto slot = std::find_if(summary.begin(), summary.end(),
                             [&](const auto& named) { return named.first == name; });
    if (slot == summary.end())
      slot = summary.insert(summary.end(), {name, CategoryItems{}});
    else
      slot->second = CategoryItems{};
    // The category stays in the summary with empty sets.
    if (genes == nullptr)
      continue;
    CategoryItems& items = slot->second;
    for (const auto& row : *genes) {
      if (!row.is_object())
        continue;
      // Takes the new set by value, since merge() moves its elements out; items already present
      // are not added twice.
      auto merge = [](std::set<std::string>& into, std::set<std::string> more) {
        into.merge(more);
      };
      // Both recommendation columns drop pieces that mention avoiding something. The avoid column
      // below does not use that filter, as such wording is expected there.
      merge(items.supplements,
            parseItemList(trait_text::fieldText(
                              row, "List of item names only for non-pharma items recommended"),
                          {.filterAvoid = true}));
      merge(items.pharma,
            parseItemList(
                trait_text::fieldText(row, "List of item names only for pharma items recommended"),
                {.filterAvoid = true}));
      std::string avoid = trait_text::fieldText(row, "Avoid");
      // The second column is read when the first is blank; the two are not combined.
      if (trait_text::isBlank(avoid))
        avoid = trait_text::fieldText(row, "Things to Avoid");
      merge(items.avoid, parseItemList(avoid, {.stripTrailingPeriod = true}));
    }
  }
  return summary;
}

}  // namespace ov::holistic_items
