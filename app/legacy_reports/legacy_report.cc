/*
 * Turns a JSON document into a report value. The schema is checked first, then small helpers read
 * the fields under one policy: an absent or null text or container becomes empty, while a
 * container of the wrong kind throws and ends the whole parse. The parsed lists and maps sit
 * behind shared pointers, so copying a report is cheap and attaching companions swaps just one
 * pointer. The rows can also be walked as one flat sequence that borrows the sections.
 */
#include "app/legacy_reports/legacy_report.h"

#include "platform/numeric/checked_conversion.h"
#include "platform/text/iso_date_time.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

using json::Json;

// A JSON null counts as absent.
std::string textOrEmpty(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return {};
  }
  return json::textOf(*it);
}

// Keeps an absent or null value apart from a present but empty text, which textOrEmpty cannot do.
std::optional<std::string> optionalText(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return std::nullopt;
  }
  return json::textOf(*it);
}

// The container under `key`: absent or null reads as `empty`; any other kind than `kind` fails.
const Json& container(const Json& object, const char* key, Json::value_t kind, const Json& empty) {
  // The result is a reference, either into `object` or to `empty`, so both must outlive its use.
  // Callers therefore pass the namespace-level constants below, not temporaries.
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return empty;
  }
  if (it->type() != kind) {
    throw json::TypeError(std::string("Report field \"") + key + "\" must be " +
                          (kind == Json::value_t::array ? "a list" : "an object") + ", not " +
                          it->type_name());
  }
  return *it;
}

const Json& requireObject(const Json& value, const char* what) {
  if (!value.is_object()) {
    throw json::TypeError(std::string("Report ") + what + " must be an object, not " +
                          value.type_name());
  }
  return value;
}

std::int64_t truncatedNumber(const Json& value, const char* what) {
  if (!value.is_number()) {
    throw json::TypeError(std::string("Report ") + what + " must be a number, not " +
                          value.type_name());
  }
  return json::asInt(value, what);
}

std::optional<LegacyReport::TimePoint> parseDateTime(const std::string& text) {
  // An unreadable date, or one the clock cannot hold, is left out like a missing one.
  auto parsed = text::parseIsoDateTime(text);
  if (!parsed) {
    return std::nullopt;
  }
  return numeric::systemTimeOf(parsed->instant);
}

const Json kEmptyObject = Json::object();
const Json kEmptyList = Json::array();

}  // namespace

LegacyFinding LegacyFinding::fromJson(const Json& object) {
  requireObject(object, "row");
  LegacyFinding finding;
  finding.rsid = textOrEmpty(object, "rsid");
  finding.gene = textOrEmpty(object, "gene");
  finding.genotype = textOrEmpty(object, "genotype");
  // An absent zygosity reaches parseZygosity as nullopt, not as empty text. Otherwise the view
  // points into this local string, which has to stay alive through the call.
  auto zygosity = optionalText(object, "zygosity");
  finding.zygosity =
      parseZygosity(zygosity ? std::optional<std::string_view>(*zygosity) : std::nullopt);
  finding.zygosityRaw = textOrEmpty(object, "zygosity_raw");
  // The whole row is kept so that field() can later read panel-specific keys that have no member
  // here.
  finding.raw = object;
  return finding;
}

std::string LegacyFinding::field(const std::string& key) const {
  return textOrEmpty(raw, key.c_str());
}

// Drops asterisks first and trims second, since removing one can leave a space at the end: "rs12
// *" becomes "rs12 " and then "rs12".
std::string LegacyFinding::displayRsid() const {
  std::string stripped;
  stripped.reserve(rsid.size());
  for (char c : rsid) {
    if (c != '*') {
      stripped += c;
    }
  }
  return std::string(text::trim(stripped));
}

bool LegacyFinding::isImputed() const {
  return rsid.find('*') != std::string::npos;
}

LegacySection LegacySection::fromJson(const Json& object) {
  requireObject(object, "section");
  LegacySection section;
  section.id = textOrEmpty(object, "id");
  section.title = textOrEmpty(object, "title");
  for (const Json& row : container(object, "rows", Json::value_t::array, kEmptyList)) {
    section.rows.push_back(LegacyFinding::fromJson(row));
  }
  return section;
}

// Points each shared pointer at an empty object, because the accessors dereference them without a
// null check. companions_ stays empty until withCompanions is called.
LegacyReport::LegacyReport()
    : counts_(std::make_shared<std::map<Zygosity, std::int64_t>>()),
      missingRsids_(std::make_shared<std::vector<std::string>>()),
      extra_(std::make_shared<Json>(Json::object())),
      sections_(std::make_shared<std::vector<LegacySection>>()),
      references_(std::make_shared<std::vector<LegacyReference>>()),
      companions_(std::make_shared<std::map<std::string, LegacyReport>>()) {}

LegacyReport LegacyReport::fromJson(const Json& object) {
  requireObject(object, "document");
  auto schema = object.find("schema");
  if (schema == object.end() || *schema != kSchema) {
    throw ReportFormatError("Unsupported report schema: " +
                            (schema == object.end() ? std::string("null") : json::textOf(*schema)));
  }

  LegacyReport report;
  const Json& summary = container(object, "summary", Json::value_t::object, kEmptyObject);

  auto counts = std::make_shared<std::map<Zygosity, std::int64_t>>();
  for (const auto& [key, value] :
       container(summary, "counts", Json::value_t::object, kEmptyObject).items()) {
    // Later keys win when two texts read as the same zygosity.
    (*counts)[parseZygosity(key)] = truncatedNumber(value, "count");
  }
  report.counts_ = counts;
  // Read more leniently than counts: an `extra` of another kind is ignored, and the empty object
  // from the constructor stays.
  if (auto extra = summary.find("extra"); extra != summary.end() && extra->is_object()) {
    report.extra_ = std::make_shared<Json>(*extra);
  }

  report.panel_ = textOrEmpty(object, "panel");
  report.variant_ = textOrEmpty(object, "variant");
  report.custID_ = textOrEmpty(object, "custID");
  if (auto generated = object.find("generatedAt");
      generated != object.end() && generated->is_string()) {
    report.generatedAt_ = parseDateTime(generated->get<std::string>());
  }
  // source_ keeps its default "generator" when the document names no source; going through
  // textOrEmpty would erase that default.
  if (auto source = optionalText(object, "source")) {
    report.source_ = *source;
  }
  report.gender_ = optionalText(object, "gender");

  auto missing = std::make_shared<std::vector<std::string>>();
  for (const Json& rsid : container(summary, "missingRsids", Json::value_t::array, kEmptyList)) {
    missing->push_back(json::textOf(rsid));
  }
  report.missingRsids_ = missing;

  auto sections = std::make_shared<std::vector<LegacySection>>();
  for (const Json& section : container(object, "sections", Json::value_t::array, kEmptyList)) {
    sections->push_back(LegacySection::fromJson(section));
  }
  report.sections_ = sections;

  auto references = std::make_shared<std::vector<LegacyReference>>();
  for (const Json& reference : container(object, "references", Json::value_t::array, kEmptyList)) {
    requireObject(reference, "reference");
    LegacyReference parsed;
    if (auto rank = reference.find("rank"); rank != reference.end() && !rank->is_null()) {
      parsed.rank = truncatedNumber(*rank, "reference rank");
    }
    parsed.citation = textOrEmpty(reference, "citation");
    references->push_back(std::move(parsed));
  }
  report.references_ = references;
  return report;
}

// The copy shares its other parsed data with this report and gets a companions map of its own, so
// this report and earlier copies of it do not change.
LegacyReport LegacyReport::withCompanions(std::map<std::string, LegacyReport> companions) const {
  LegacyReport copy = *this;
  copy.companions_ =
      std::make_shared<const std::map<std::string, LegacyReport>>(std::move(companions));
  return copy;
}

// The range holds a plain pointer to the shared sections, so some copy of this report must stay
// alive while it is walked.
LegacyReport::FindingRange LegacyReport::allFindings() const {
  return FindingRange(*sections_);
}

LegacyReport::FindingRange::Iterator::Iterator(const std::vector<LegacySection>* sections,
                                               std::size_t section)
    : sections_(sections), section_(section) {
  skipEmptySections();
}

// Moves to the next row, crossing into the next section that has any. Sections of 2, 0 and 1 rows
// give the (section, row) positions (0,0), (0,1), (2,0) and then (3,0), which equals end().
// Resetting row_ to 0 is what makes that last comparison hold. Must not be called on end().
LegacyReport::FindingRange::Iterator& LegacyReport::FindingRange::Iterator::operator++() {
  ++row_;
  if (row_ >= (*sections_)[section_].rows.size()) {
    ++section_;
    row_ = 0;
    skipEmptySections();
  }
  return *this;
}

LegacyReport::FindingRange::Iterator LegacyReport::FindingRange::Iterator::operator++(int) {
  Iterator before = *this;
  ++*this;
  return before;
}

// Expects row_ to be 0. It stops at the section count, so a report with no rows at all has begin()
// equal to end().
void LegacyReport::FindingRange::Iterator::skipEmptySections() {
  while (section_ < sections_->size() && (*sections_)[section_].rows.empty()) {
    ++section_;
  }
}

}  // namespace ov
