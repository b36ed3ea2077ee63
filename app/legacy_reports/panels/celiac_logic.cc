/*
 * Works out a celiac study group from a report's HLA rows and the extra data stored with it.
 * haplotypeCode() reduces the tag SNPs to a five-digit code, interpretation() reads the study
 * groups, and celiacGroup() matches the two. The digit positions follow the declaration order of
 * DqType, a rule shared by the label tables, haplotypeCode(), typesFound() and the index tests in
 * celiacGroup(). Missing data leads to a note without a group, while a malformed group list
 * throws.
 */
#include "app/legacy_reports/panels/celiac_logic.h"

#include <algorithm>

#include "app/legacy_reports/panels/rule_text.h"
#include "platform/json/json_getters.h"
#include "platform/json/json_text.h"
#include "platform/json/type_error.h"
#include "platform/text/number_format.h"

namespace ov {

namespace {

struct TagSnp {
  const char* rsid;
  DqType type;
};

// DQ2.2 has two tags and the other types have one each. haplotypeCode() and keyTagsRead() spell
// out the same rsids, so a changed tag has to be changed there too.
constexpr TagSnp kTagSnps[] = {
    {"rs2395182", DqType::dq22}, {"rs7775228", DqType::dq22}, {"rs4713586", DqType::dq4},
    {"rs2187668", DqType::dq25}, {"rs4639334", DqType::dq7},  {"rs7454108", DqType::dq8},
};

// If an rsid occurs more than once, the first row decides, even when a later one has a readable
// genotype.
const LegacyFinding* firstWithRsid(const std::vector<LegacyFinding>& rows,
                                   const std::string& rsid) {
  for (const auto& row : rows) {
    if (row.displayRsid() == rsid)
      return &row;
  }
  return nullptr;
}

int copiesOf(const std::vector<LegacyFinding>& rows, const std::string& rsid) {
  const LegacyFinding* row = firstWithRsid(rows, rsid);
  // A missing row and an unreadable zygosity both become 0, just like a true absence of the
  // variant. keyTagsRead() is what tells these cases apart for the main tags.
  return row == nullptr ? 0 : diploidCopies(row->zygosity).value_or(0);
}

// Treats a missing key, a JSON null and extra data that isn't an object alike, returning nullptr
// for each. The pointer refers to data inside the report, so it mustn't outlive it.
const json::Json* extraValue(const LegacyReport& report, const char* key) {
  const json::Json& extra = report.extra();
  if (!extra.is_object())
    return nullptr;
  const auto it = extra.find(key);
  return it == extra.end() || it->is_null() ? nullptr : &*it;
}

bool isStoredCode(const std::string& code) {
  return code.size() == 5 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '2'; });
}

}  // namespace

std::string dqLabel(DqType type) {
  static const char* const kLabels[] = {"DQ2.2", "DQ4", "DQ2.5", "DQ7", "DQ8"};
  return kLabels[static_cast<int>(type)];
}

std::string toString(DqType type) {
  static const char* const kNames[] = {"dq22", "dq4", "dq25", "dq7", "dq8"};
  return std::string("DqType.") + kNames[static_cast<int>(type)];
}

bool CeliacGroup::isNegative() const {
  return lowered(group).find("negative") != std::string::npos;
}

bool GroupCall::differsFromOriginal() const {
  return group.has_value() && (!legacyGroup || group->group != *legacyGroup);
}

std::vector<LegacyFinding> geneRows(const LegacyReport& report) {
  return sectionRows(report, "genes");
}

std::vector<LegacyFinding> hlaRows(const LegacyReport& report) {
  return sectionRows(report, "hla");
}

std::vector<CeliacGroup> interpretation(const LegacyReport& report) {
  const json::Json* list = extraValue(report, "interpretation");
  std::vector<CeliacGroup> groups;
  if (list == nullptr)
    return groups;
  if (!list->is_array())
    throw json::TypeError(std::string("\"interpretation\" must be a list, not ") +
                          list->type_name());
  for (const json::Json& entry : *list) {
    if (!entry.is_object())
      throw json::TypeError(std::string("An \"interpretation\" entry must be an object, not ") +
                            entry.type_name());
    CeliacGroup group;
    const auto name = entry.find("group");
    // An entry without a name gets the text "null" instead of being rejected. The numeric fields
    // below go through a getter, with a JSON null standing in for a missing key.
    group.group = name == entry.end() ? "null" : json::textOf(*name);
    group.rank = json::asInt(entry.contains("rank") ? entry.at("rank") : json::Json(), "rank");
    group.prevalencePct =
        json::asDouble(entry.contains("prevalencePct") ? entry.at("prevalencePct") : json::Json(),
                       "prevalencePct");
    group.antibodyPct = json::asDouble(
        entry.contains("antibodyPct") ? entry.at("antibodyPct") : json::Json(), "antibodyPct");
    if (const auto codes = entry.find("codes"); codes != entry.end() && !codes->is_null()) {
      if (!codes->is_array())
        throw json::TypeError("\"codes\" must be a list");
      for (const json::Json& code : *codes)
        group.codes.push_back(json::textOf(code));
    }
    groups.push_back(std::move(group));
  }
  // The stable sort keeps document order among equal ranks. celiacGroup() takes the first group
  // that lists a code, so this order decides when two groups share one.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const CeliacGroup& a, const CeliacGroup& b) { return a.rank < b.rank; });
  return groups;
}

std::string haplotypeCode(const LegacyReport& report) {
  if (const json::Json* stored = extraValue(report, "haplotypeCode")) {
    // A stored code that isn't five digits from 0 to 2 is ignored, and the code is computed from
    // the rows instead.
    if (const std::string code = json::textOf(*stored); isStoredCode(code))
      return code;
  }
  const auto rows = hlaRows(report);
  const int a = copiesOf(rows, "rs2395182");
  const int b = copiesOf(rows, "rs7775228");
  // A DQ2.2 copy counts only if both tags show it, so 2 copies of one tag and 1 of the other give
  // 1.
  const int dq22 = std::min(a, b);
  std::string code;
  // Appends the digits in DqType order. One copy each of DQ2.2 and DQ2.5 gives "10100".
  for (const int digit : {dq22, copiesOf(rows, "rs4713586"), copiesOf(rows, "rs2187668"),
                          copiesOf(rows, "rs4639334"), copiesOf(rows, "rs7454108")})
    code += static_cast<char>('0' + digit);
  return code;
}

bool keyTagsRead(const LegacyReport& report) {
  const auto rows = hlaRows(report);
  // The DQ4 and DQ7 tags aren't required, so when unread they simply count as 0 in a computed
  // code.
  for (const char* rsid : {"rs2187668", "rs7454108", "rs2395182", "rs7775228"}) {
    const LegacyFinding* row = firstWithRsid(rows, rsid);
    if (row == nullptr || !diploidCopies(row->zygosity))
      return false;
  }
  return true;
}

GroupCall celiacGroup(const LegacyReport& report) {
  GroupCall call;
  if (const json::Json* legacy = extraValue(report, "legacyGroup"))
    call.legacyGroup = json::textOf(*legacy);
  // Comes before the code is used, so unread main tags stop the call even when the report holds a
  // stored code.
  if (!keyTagsRead(report)) {
    call.note =
        "The main celiac markers (DQ2.5, DQ2.2 or DQ8) couldn't all be read from your data, so "
        "your group can't be set.";
    return call;
  }
  const std::string code = haplotypeCode(report);
  std::string searchCode = code;
  // Blanks the DQ4 digit for the lookup only: "11000" is searched as "10000", while the untouched
  // code still decides whether the DQ4 note is added.
  searchCode[1] = '0';
  const auto groups = interpretation(report);
  for (const auto& group : groups) {
    if (std::find(group.codes.begin(), group.codes.end(), searchCode) != group.codes.end()) {
      call.group = group;
      if (code[1] != '0')
        call.note = "A DQ4 marker was found; DQ4 doesn't affect celiac risk, so it was left out.";
      return call;
    }
  }
  // Reached only when no group lists the code. It covers DQ2.2 together with DQ7 or DQ8, such as
  // "10010", and takes the first group whose name starts with "DQ2.2/other".
  if (code[0] != '0' && (code[3] != '0' || code[4] != '0')) {
    for (const auto& group : groups) {
      if (group.group.starts_with("DQ2.2/other")) {
        call.group = group;
        call.note = "DQ2.2 together with another risk type.";
        return call;
      }
    }
  }
  call.note = "This combination of markers isn't covered by the study groups.";
  return call;
}

std::optional<DqType> tagTypeOf(const LegacyFinding& row) {
  const std::string rsid = row.displayRsid();
  for (const auto& tag : kTagSnps) {
    if (rsid == tag.rsid)
      return tag.type;
  }
  return std::nullopt;
}

std::vector<std::pair<DqType, int>> typesFound(const LegacyReport& report) {
  const std::string code = haplotypeCode(report);
  std::vector<std::pair<DqType, int>> types;
  // Visits the types in display order but picks each digit by enum value, so "10100" yields DQ2.5
  // with 1, DQ2.2 with 1, then zeros for DQ8, DQ7 and DQ4.
  for (const DqType type : kListedDqTypes)
    types.emplace_back(type, code[static_cast<std::size_t>(type)] - '0');
  return types;
}

std::string perThousand(double percent) {
  const double x = percent * 10;
  // Values below one in a thousand keep a decimal so that they don't round to a bare 0 or 1: 0.05
  // percent becomes "about 0.5 in 1,000".
  const int decimals = x < 1 ? 1 : 0;
  return "about " + text::formatFixed(x, decimals) + " in 1,000";
}

std::vector<std::string> celiacSearchFields(const LegacyFinding& row) {
  std::vector<std::string> fields{row.rsid, row.gene, row.genotype, row.field("haplotype"),
                                  row.field("model")};
  // Adds the type label for tag SNPs, so a search for "DQ2.5" can find a row by its rsid alone.
  if (const auto type = tagTypeOf(row))
    fields.push_back(dqLabel(*type));
  return fields;
}

}  // namespace ov
