#pragma once

#include <sigc++/signal.h>

#include <string>
#include <vector>

#include "app/pinnacor/pinnacor_rules.h"
#include "app/trait_reports/report_message.h"
#include "app/trait_reports/report_result_loader.h"
#include "app/trait_reports/trait_report_backend.h"

namespace ov {

// The rows of a completed Pinnacor report and how the screen orders them: the downloaded table,
// its sort (column and direction, kept when the view switches), the accordion's own order and
// the rows handed to the PDF. No GTK.
class PinnacorReportData : public ReportResultLoader {
 public:
  PinnacorReportData(TraitReportBackend& backend, std::string accountType);

  const std::vector<json::Json>& rows() const { return rows_; }
  const std::string& accountType() const { return accountType_; }
  pinnacor::SortColumn sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return sortAscending_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const ReportMessage&)>& signal_message() { return message_; }

  // Sorts the rows in place; the table shows them in this order.
  void sortBy(pinnacor::SortColumn column, bool ascending);
  // The accordion's cards: green first, then yellow, light blue and the rest; then by gene.
  std::vector<const json::Json*> accordionRows() const { return pinnacor::accordionOrder(rows_); }
  // The rows the SNP document prints, in table order.
  std::vector<json::Json> pdfRows() const;

  void setKeys(const ReportResultKeys&) override {}
  // Downloads the table; a failure keeps the rows shown and says why.
  async::Task<void> fetchTable(std::string key) override;
  async::Task<void> fetchExtras() override { co_return; }

 private:
  TraitReportBackend& backend_;
  std::string accountType_;
  std::vector<json::Json> rows_;
  pinnacor::SortColumn sortColumn_ = pinnacor::SortColumn::gene;
  bool sortAscending_ = true;
  sigc::signal<void()> changed_;
  sigc::signal<void(const ReportMessage&)> message_;
};

}  // namespace ov
