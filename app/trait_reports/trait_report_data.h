#pragma once

#include <sigc++/signal.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/trait_reports/gene_table_logic.h"
#include "app/trait_reports/report_message.h"
#include "app/trait_reports/report_result_loader.h"
#include "app/trait_reports/trait_parsing.h"
#include "app/trait_reports/trait_report_backend.h"

namespace ov {

// What differs between the trait panels' result data.
struct TraitPanel {
  std::string panelWord;                  // "Histamine"
  std::vector<std::string> tableColumns;  // titles of the gene table
  bool fillsCategories = false;           // rows take a category from the base table
  std::string droppedSummaryTitle;        // lower case
  const std::vector<std::pair<std::string, std::string>>* fallbackBreakdown = nullptr;

  static TraitPanel histamine();
  static TraitPanel skincare();
};

// The results of a completed trait report as the screen and the PDF exports read them.
struct TraitReportResults {
  std::vector<json::Json> geneRows;
  std::vector<std::string> tableColumns;
  std::optional<int> sortColumnIndex;
  bool sortAscending = true;
  // Upper-case gene symbol to its distinct categories, in order of first appearance.
  std::map<std::string, std::vector<std::string>> geneCategories;
  std::map<std::string, std::string> geneExplanations;
  std::vector<SummarySection> summarySections;
  bool summaryLoading = false;
  // Lower-case category name to summary text, in the order read.
  std::vector<std::pair<std::string, std::string>> categoryBreakdown;
  ReportResultKeys keys;
};

// Downloads and reads the five result files of a trait report (recommendations and base
// tables, explanations, holistic summary, category breakdown). No GTK.
class TraitReportData : public ReportResultLoader {
 public:
  TraitReportData(TraitPanel panel, TraitReportBackend& backend);

  const TraitPanel& panel() const { return panel_; }
  const TraitReportResults& results() const { return results_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const ReportMessage&)>& signal_message() { return message_; }

  void setKeys(const ReportResultKeys& keys) override { results_.keys = keys; }
  async::Task<void> fetchTable(std::string key) override { return fetchReportData(key); }
  async::Task<void> fetchExtras() override;

  async::Task<void> fetchReportData(std::string key);
  async::Task<void> loadGeneCategoryMapping();
  async::Task<void> fetchGeneExplanations();
  async::Task<void> fetchHolisticSummary();
  async::Task<void> fetchCategoryBreakdown();

  // The view's sort: by the column at `index` in `ascending` order.
  void sortBy(int index, bool ascending);

 private:
  void changed() { changed_.emit(); }
  void useFallbackBreakdown();

  TraitPanel panel_;
  TraitReportBackend& backend_;
  TraitReportResults results_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const ReportMessage&)> message_;
};

}  // namespace ov
