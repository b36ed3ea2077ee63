#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/legacy_reports/zygosity.h"
#include "platform/error/error.h"
#include "platform/json/json.h"

namespace ov {

// The document's schema id is missing or not the one this build reads.
class ReportFormatError : public Error {
 public:
  using Error::Error;
};

// One SNP row. Panel-specific values are read from `raw` through `field`.
struct LegacyFinding {
  std::string rsid;
  std::string gene;
  std::string genotype;
  Zygosity zygosity = Zygosity::other;
  std::string zygosityRaw;
  json::Json raw = json::Json::object();

  static LegacyFinding fromJson(const json::Json& object);

  // Text form of raw[key]; "" when absent or null.
  std::string field(const std::string& key) const;
  // rsid without "*", trimmed.
  std::string displayRsid() const;
  // An asterisk marks an imputed SNP.
  bool isImputed() const;
};

struct LegacySection {
  std::string id;
  std::string title;
  std::vector<LegacyFinding> rows;

  static LegacySection fromJson(const json::Json& object);
};

struct LegacyReference {
  std::int64_t rank = 0;
  std::string citation;
};

// One first-generation report document (schema "ov.legacy_report.v1"). Immutable once parsed;
// copies share sections and references.
class LegacyReport {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static constexpr const char* kSchema = "ov.legacy_report.v1";

  // Throws ReportFormatError for a wrong schema and json::TypeError for containers of the wrong
  // kind.
  static LegacyReport fromJson(const json::Json& object);

  LegacyReport withCompanions(std::map<std::string, LegacyReport> companions) const;

  const std::string& panel() const { return panel_; }
  const std::string& variant() const { return variant_; }
  const std::string& custID() const { return custID_; }
  const std::optional<TimePoint>& generatedAt() const { return generatedAt_; }
  const std::string& source() const { return source_; }
  const std::optional<std::string>& gender() const { return gender_; }
  const std::map<Zygosity, std::int64_t>& counts() const { return *counts_; }
  const std::vector<std::string>& missingRsids() const { return *missingRsids_; }
  const json::Json& extra() const { return *extra_; }
  const std::vector<LegacySection>& sections() const { return *sections_; }
  const std::vector<LegacyReference>& references() const { return *references_; }
  const std::map<std::string, LegacyReport>& companions() const { return *companions_; }
  bool isSample() const { return source_ == "sample"; }

  class FindingRange;
  // Every row of every section, in order; walked lazily, nothing is copied.
  FindingRange allFindings() const;

 private:
  LegacyReport();

  std::string panel_;
  std::string variant_;
  std::string custID_;
  std::optional<TimePoint> generatedAt_;
  std::string source_ = "generator";
  std::optional<std::string> gender_;
  std::shared_ptr<const std::map<Zygosity, std::int64_t>> counts_;
  std::shared_ptr<const std::vector<std::string>> missingRsids_;
  std::shared_ptr<const json::Json> extra_;
  std::shared_ptr<const std::vector<LegacySection>> sections_;
  std::shared_ptr<const std::vector<LegacyReference>> references_;
  std::shared_ptr<const std::map<std::string, LegacyReport>> companions_;
};

class LegacyReport::FindingRange {
 public:
  class Iterator {
   public:
    using value_type = LegacyFinding;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const std::vector<LegacySection>* sections, std::size_t section);
    const LegacyFinding& operator*() const { return (*sections_)[section_].rows[row_]; }
    const LegacyFinding* operator->() const { return &**this; }
    Iterator& operator++();
    Iterator operator++(int);
    bool operator==(const Iterator& other) const = default;

   private:
    void skipEmptySections();

    const std::vector<LegacySection>* sections_ = nullptr;
    std::size_t section_ = 0;
    std::size_t row_ = 0;
  };

  explicit FindingRange(const std::vector<LegacySection>& sections) : sections_(&sections) {}
  Iterator begin() const { return Iterator(sections_, 0); }
  Iterator end() const { return Iterator(sections_, sections_->size()); }

 private:
  const std::vector<LegacySection>* sections_;
};

}  // namespace ov
