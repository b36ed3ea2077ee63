/*
 * Turns the JSON rows of a gene report into the texts and row orders that its tables, accordion
 * and details dialog show. A table title is mapped to its source column, the value is looked up in
 * the row, and formatValue then applies the rules for that column. Lookups treat a JSON null like
 * a missing member and report both as a null pointer, which formatting prints as "null" and
 * sorting places last in ascending order. Nothing is kept between calls, and only sortGeneRows
 * changes its input.
 */
#include "app/trait_reports/gene_table_logic.h"

#include <algorithm>
#include <cmath>

#include "app/trait_reports/trait_text.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov {

// Lookups go from short name to source name and take the first match, so each short name must stay
// unique. The source names must equal the row's member names exactly.
const ColumnDisplayNames kColumnDisplayNames = {
    {"Explanation of Effect of Overall Gene Activity", "Explanation"},
    {"Overall Gene Activity", "Activity"},
    {"Non-Pharmaceutical Interventions, Supplements, Herbs, etc", "Non-Pharma"},
    {"Most Relevant Pharmaceutical Interventions", "Pharma"},
    {"Things to Avoid", "Avoid"},
    {kNonPharmaItemsColumn, kNonPharmaItemsLabel},
    {kPharmaItemsColumn, kPharmaItemsLabel},
};

namespace {

// Accepts "Full Gene Name", "Gene (full)" or "gene name" in any letter case, but not plain "Gene".
bool namesFullGene(const std::string& name) {
  const std::string lower = text::toLowerCase(name);
  return (lower.find("full") != std::string::npos && lower.find("gene") != std::string::npos) ||
         lower.find("gene name") != std::string::npos;
}

// Removes the separators left at the front once "None specified." is cut off: " — Zinc, Iron"
// becomes "Zinc, Iron". Separators further on stay.
std::string stripListLead(std::string_view rest) {
  std::size_t at = 0;
  while (at < rest.size()) {
    const char c = rest[at];
    if (c == ' ' || (c >= '\t' && c <= '\r') || c == ',' || c == ';' || c == ':' || c == '-') {
      ++at;
    } else if (rest.substr(at).starts_with("—")) {
      // The dash and the no-break space take several bytes in UTF-8, so each is matched and
      // skipped whole.
      at += std::string_view("—").size();
    } else if (rest.substr(at).starts_with("\u00A0")) {
      at += std::string_view("\u00A0").size();
    } else {
      break;
    }
  }
  return std::string(rest.substr(at));
}

// Reads the name from the given table, so a report with another activity column still works; the
// fixed name serves tables without an "Activity" entry.
std::string activitySource(const ColumnDisplayNames& names) {
  for (const auto& [source, shortName] : names) {
    if (shortName == "Activity")
      return source;
  }
  return "Overall Gene Activity";
}

// -1, 0 or 1 for two present values of a column other than "Activity".
int compareValues(const json::Json& a, const json::Json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>();
    const double y = b.get<double>();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (a.is_string() && b.is_string()) {
    const int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Mixed kinds: numbers before texts, anything else after both.
  const auto rank = [](const json::Json& v) { return v.is_number() ? 0 : (v.is_string() ? 1 : 2); };
  // Ranking by kind keeps the order consistent for mixed columns, which the sort relies on. Two
  // values that are neither number nor text compare equal.
  return rank(a) < rank(b) ? -1 : (rank(b) < rank(a) ? 1 : 0);
}

// Text that can't be read as a number counts as 0, so it sorts together with real zeros.
double activityNumber(const json::Json& value) {
  if (value.is_number())
    return value.get<double>();
  return trait_text::parseNumber(json::textOf(value)).value_or(0.0);
}

}  // namespace

std::string formatValue(const std::string& sourceColumn, const json::Json* value) {
  const std::string lowerColumn = text::toLowerCase(sourceColumn);
  // 0.376 becomes "38%". Integers are not scaled and keep their text form. The explanation column
  // also has "activity" in its name, but prose that doesn't parse as a number falls through to the
  // rules below.
  if (value != nullptr && lowerColumn.find("activity") != std::string::npos) {
    std::optional<double> number;
    if (value->is_number_float())
      number = value->get<double>();
    else if (value->is_string())
      number = trait_text::parseNumber(value->get<std::string>());
    if (number)
      return std::to_string(std::llround(*number * 100)) + "%";
  }
  if (value != nullptr && value->is_string() &&
      (lowerColumn.starts_with("non-pharmaceutical interventions") ||
       lowerColumn.starts_with("most relevant pharmaceutical interventions"))) {
    const std::string text = std::string(text::trim(value->get<std::string>()));
    constexpr std::string_view kNone = "none specified.";
    // The size must be strictly greater, so a bare "None specified." is kept as the cell's text.
    // "None specified. Zinc" becomes "Zinc".
    if (text.size() > kNone.size() && text::toLowerCase(text.substr(0, kNone.size())) == kNone)
      return stripListLead(std::string_view(text).substr(kNone.size()));
    return text;
  }
  if (value == nullptr)
    return "null";
  return json::textOf(*value);
}

// "Avoid" gives "Things to Avoid", while "Gene", which has no entry, gives "Gene".
std::string sourceColumnFor(const std::string& title, const ColumnDisplayNames& names) {
  for (const auto& [source, shortName] : names) {
    if (shortName == title)
      return source;
  }
  return title;
}

// The pointer refers into the row, so it is valid only while the row lives and is not changed.
const json::Json* memberValue(const json::Json& row, const std::string& name) {
  if (!row.is_object())
    return nullptr;
  const auto found = row.find(name);
  if (found == row.end() || found->is_null())
    return nullptr;
  return &*found;
}

const json::Json* cellValue(const json::Json& row, const std::string& title,
                            const ColumnDisplayNames& names) {
  const std::string source = sourceColumnFor(title, names);
  const json::Json* value = memberValue(row, source);
  // The fallback applies to this one title, and it passes over matching columns that are null
  // until one has a value.
  if (value == nullptr && title == "Full Gene Name" && row.is_object()) {
    for (const auto& [name, member] : row.items()) {
      if (namesFullGene(name) && !member.is_null())
        return &member;
    }
  }
  return value;
}

std::string cellText(const json::Json& row, const std::string& title,
                     const ColumnDisplayNames& names) {
  // Formatting gets the source name, not the title, because its rules look for the long column
  // names.
  return formatValue(sourceColumnFor(title, names), cellValue(row, title, names));
}

namespace {

// -1, 0 or 1: the order of two rows under a table column, ascending.
int compareRows(const json::Json& a, const json::Json& b, const std::string& title,
                const ColumnDisplayNames& names) {
  const json::Json* x = cellValue(a, title, names);
  const json::Json* y = cellValue(b, title, names);
  if (x == nullptr || y == nullptr)
    return (x == nullptr) - (y == nullptr);  // absent is the largest
  // Activity may be stored as a number or as text, so both sides are converted first;
  // compareValues would put all numbers before all texts.
  if (title == "Activity") {
    const double p = activityNumber(*x);
    const double q = activityNumber(*y);
    return p < q ? -1 : (q < p ? 1 : 0);
  }
  return compareValues(*x, *y);
}

}  // namespace

// Returns indices and leaves the rows where they are. For activities 0.9, absent and 0.2 the
// result is 2, 0, 1. Equal rows keep their input order.
std::vector<std::size_t> ascendingOrder(const std::vector<json::Json>& rows,
                                        const std::string& title, const ColumnDisplayNames& names) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return compareRows(rows[a], rows[b], title, names) < 0;
  });
  return order;
}

void sortGeneRows(std::vector<json::Json>& rows, const std::string& title,
                  const ColumnDisplayNames& names, bool ascending) {
  std::stable_sort(rows.begin(), rows.end(), [&](const json::Json& a, const json::Json& b) {
    const int result = compareRows(a, b, title, names);
    // Descending flips the test instead of reversing the result, so ties keep their input order in
    // both directions. Both tests must stay strict, as std::stable_sort requires.
    return ascending ? result < 0 : result > 0;
  });
}

// Fields filled through formatValue hold "null" when absent; the trimmed ones are empty instead.
// The dialog's checks depend on this difference.
GeneDetails geneDetailsOf(const json::Json& row, const ColumnDisplayNames& names,
                          const std::map<std::string, std::string>& explanations) {
  GeneDetails details;
  const json::Json* gene = memberValue(row, "Gene");
  details.gene = gene != nullptr ? std::string(text::trim(json::textOf(*gene))) : "Unknown";
  const json::Json* fullName = memberValue(row, "Full Gene Name");
  if (fullName != nullptr && !json::textOf(*fullName).empty()) {
    details.fullName = std::string(text::trim(json::textOf(*fullName)));
  } else if (row.is_object()) {
    for (const auto& [name, member] : row.items()) {
      // The first matching column decides, even if it is null, which leaves the name empty.
      // cellValue keeps searching in that case.
      if (namesFullGene(name)) {
        details.fullName = member.is_null() ? "" : std::string(text::trim(json::textOf(member)));
        break;
      }
    }
  }
  const std::string activity = activitySource(names);
  details.activity = formatValue(activity, memberValue(row, activity));
  const std::string nonPharma = "Non-Pharmaceutical Interventions, Supplements, Herbs, etc";
  details.nonPharma = formatValue(nonPharma, memberValue(row, nonPharma));
  const std::string pharma = "Most Relevant Pharmaceutical Interventions";
  details.pharma = formatValue(pharma, memberValue(row, pharma));
  // The key is the trimmed gene name, so the map's keys must carry no surrounding spaces.
  if (const auto found = explanations.find(details.gene); found != explanations.end())
    details.explanation = std::string(text::trim(found->second));
  const auto trimmed = [&row](const char* key) {
    const json::Json* value = memberValue(row, key);
    return value != nullptr ? std::string(text::trim(json::textOf(*value))) : std::string();
  };
  details.pathway = trimmed("Pathway");
  details.position = trimmed("Position");
  details.category = trimmed("Category");
  const json::Json* avoid = memberValue(row, "Things to Avoid");
  // Either the long or the short member name may hold this text; the long one wins when both are
  // present.
  details.avoid =
      formatValue("Things to Avoid", avoid != nullptr ? avoid : memberValue(row, "Avoid"));
  // The first spelling with a non-null value wins. If none has one, rsid stays unset, which
  // differs from an empty string.
  for (const char* key : {"rsid", "rsID", "RSID"}) {
    if (const json::Json* rsid = memberValue(row, key)) {
      details.rsid = json::textOf(*rsid);
      break;
    }
  }
  return details;
}

// Unlike GeneDetails::gene, this title is not trimmed.
std::string accordionTitle(const json::Json& row) {
  const json::Json* gene = memberValue(row, "Gene");
  return gene != nullptr ? json::textOf(*gene) : "Unknown";
}

std::vector<std::pair<std::string, std::string>> accordionLines(const json::Json& row,
                                                                const ColumnDisplayNames& names) {
  std::vector<std::pair<std::string, std::string>> lines;
  if (!row.is_object())
    return lines;
  for (const auto& [name, member] : row.items()) {
    // The item-name lists get no line of their own in the accordion.
    if (name == kNonPharmaItemsColumn || name == kPharmaItemsColumn)
      continue;
    const std::string source = sourceColumnFor(name, names);
    // A member named by a short name keeps that name on its line but takes its value from the
    // source column. Other members use their own value, with JSON null passed on as absent.
    const json::Json* value =
        source == name ? (member.is_null() ? nullptr : &member) : memberValue(row, source);
    lines.emplace_back(name, formatValue(source, value));
  }
  return lines;
}

}  // namespace ov
