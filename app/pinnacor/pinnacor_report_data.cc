/*
 * Downloads the report table, keeps its rows in memory and sorts them in place. fetchTable checks
 * and parses the answer, swaps the rows in and ends with sortBy, whose changed signal tells
 * listeners to redraw; failures go out through the message signal instead. The account type is
 * held here because the phenotype text, and with it the sort and the PDF rows, depends on it.
 */
#include "app/pinnacor/pinnacor_report_data.h"

#include "app/trait_reports/report_download_log.h"
#include "cloud/auth/auth_exception.h"
#include "platform/async/rethrow_if_cancelled.h"

namespace ov {

PinnacorReportData::PinnacorReportData(TraitReportBackend& backend, std::string accountType)
    : backend_(backend), accountType_(std::move(accountType)) {}

void PinnacorReportData::sortBy(pinnacor::SortColumn column, bool ascending) {
  // Column and direction are stored before the signal goes out, since listeners read them back
  // through the getters.
  sortColumn_ = column;
  sortAscending_ = ascending;
  pinnacor::sortRows(rows_, column, ascending, accountType_);
  changed_.emit();
}

std::vector<json::Json> PinnacorReportData::pdfRows() const {
  std::vector<json::Json> rows;
  rows.reserve(rows_.size());
  for (const json::Json& row : rows_)
    rows.push_back(pinnacor::pdfRowOf(row, accountType_));
  return rows;
}

async::Task<void> PinnacorReportData::fetchTable(std::string key) {
  report_log::print("Fetching Pinnacor report from S3 URL: " + key);
  try {
    auto getting = backend_.getResponse(key);
    const http::Response response = co_await getting;
    report_log::printResponse(response);
    if (response.status != 200) {
      const std::string lead = "Failed to download Pinnacor report: HTTP ";
      report_log::print(lead + std::to_string(response.status) +
                        ", Reason: " + response.reasonPhrase);
      message_.emit(ReportMessage::forSeconds(report_log::httpFailure(lead, response), 4));
      co_return;
    }
    const json::Json list = json::Json::parse(response.text());
    if (!list.is_array())
      throw std::runtime_error("The report table is not a list");
    // Rows gather in a local vector first, so a bad entry throws before rows_ is touched.
    std::vector<json::Json> rows;
    rows.reserve(list.size());
    for (const json::Json& row : list) {
      if (!row.is_object())
        throw std::runtime_error("A report table row is not an object");
      rows.push_back(row);
    }
    rows_ = std::move(rows);
    // The arrow shows Phenotype ascending after a download; the rows follow it.
    sortBy(pinnacor::SortColumn::phenotype, true);
    report_log::print("Successfully fetched Pinnacor report data");
  } catch (const cloud::AuthException& e) {
    // Authentication failures have their own handler so that the user sees a different wording
    // from other errors.
    report_log::print(std::string("Auth error fetching Pinnacor report: ") + e.what());
    message_.emit(ReportMessage::forSeconds(std::string("Authentication error: ") + e.what(), 4));
  } catch (const std::exception& e) {
    // A cancelled download is no error to show, so it leaves here before a message is sent.
    async::rethrowIfCancelled();
    const std::string text = std::string("Error fetching Pinnacor report: ") + e.what();
    report_log::print(text);
    message_.emit(ReportMessage::forSeconds(text, 4));
  }
}

}  // namespace ov
