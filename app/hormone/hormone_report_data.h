#pragma once

#include <sigc++/signal.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/trait_reports/report_message.h"
#include "app/trait_reports/report_result_loader.h"
#include "app/trait_reports/trait_parsing.h"
#include "app/trait_reports/trait_report_backend.h"
#include "platform/json/json.h"

namespace ov {

// What the hormone report screen shows and its PDF prints, as downloaded.
struct HormoneReportResults {
  ReportResultKeys keys;
  std::vector<json::Json> geneRows;
  std::vector<json::Json> snpRows;
  std::optional<std::string> holisticSummary;
  std::vector<SummarySection> summarySections;
  std::map<std::string, std::string> categoryBreakdown;
  std::map<std::string, std::string> geneExplanations;
  std::vector<json::Json> interactions;
  std::optional<json::Json> pathwayAnalysis;
  bool loadingSummary = false;
};

// The result files of a completed hormone request: gene rows, SNP rows, holistic summary,
// category breakdown, gene explanations and pathway data, each read on its own so that one
// failure never stops the others.
class HormoneReportData : public ReportResultLoader {
 public:
  explicit HormoneReportData(TraitReportBackend& backend) : backend_(backend) {}

  const HormoneReportResults& results() const { return results_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const ReportMessage&)>& signal_message() { return message_; }

  void setKeys(const ReportResultKeys& keys) override { results_.keys = keys; }
  // The gene rows and the SNP rows (`baseTableKey` is the SNP rows' key).
  async::Task<void> fetchTable(std::string baseTableKey) override;
  // Summary, breakdown, explanations, pathway data and the combinations of the breakdown.
  async::Task<void> fetchExtras() override;

  async::Task<void> fetchHolisticSummary();
  async::Task<void> fetchCategoryBreakdown();
  async::Task<void> fetchGeneExplanations();
  async::Task<void> loadPathwayData();
  void parseHormoneData();

 private:
  async::Task<std::string> fetchText(std::string key);
  void changed() { changed_.emit(); }

  TraitReportBackend& backend_;
  HormoneReportResults results_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const ReportMessage&)> message_;
};

}  // namespace ov
