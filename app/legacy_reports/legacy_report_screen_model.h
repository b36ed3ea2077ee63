#pragma once

#include <sigc++/signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/legacy_report_source.h"
#include "app/legacy_reports/pdf/deliver_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/report_query.h"
#include "platform/async/task_scope.h"

namespace ov {

// "From your DNA test data · generated Mar 5, 2025"; empty for a sample. `zoneId` empty: the
// system's zone.
std::string reportMetaLine(const LegacyReport& report, std::string_view zoneId = {});

// What the screen shows of one load and the PDF action.
struct LegacyReportScreenState {
  enum class Phase { loading, failed, notReady, loaded };

  Phase phase = Phase::loading;
  std::string error;                   // the failure card's message
  bool unreachable = false;            // the failure: the service was not reached
  std::optional<LegacyReport> report;  // the report of the last finished load
  ReportQuery query = ReportQuery::empty();
  bool saving = false;
  // The panel's view could not be made of the loaded report (a field of the wrong kind).
  bool unreadable = false;
};

// The report screen without its widgets: loads the current source, switches to the sample,
// keeps the query and makes the PDF.
class LegacyReportScreenModel {
 public:
  using Delivery = std::function<async::Task<DeliveredPdf>(PdfBuild build, std::string fileName)>;
  struct Message {
    std::string text;
    std::optional<std::chrono::milliseconds> duration;  // the default when empty
  };

  LegacyReportScreenModel(std::shared_ptr<const LegacyReportSource> source,
                          std::shared_ptr<const LegacyReportSource> sampleSource,
                          std::optional<ReportPdfBuilder> pdfBuilder,
                          std::optional<ReportPdfFileNamer> pdfFileName,
                          Delivery deliver = defaultDelivery());

  static Delivery defaultDelivery();

  const LegacyReportScreenState& state() const { return state_; }
  bool hasSample() const { return sampleSource_ != nullptr; }
  // Only for a report that loaded and could be shown.
  bool canSavePdf() const {
    return pdfBuilder_.has_value() && state_.report.has_value() && !state_.unreadable;
  }

  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void()>& signal_query_changed() { return queryChanged_; }
  sigc::signal<void(const Message&)>& signal_message() { return message_; }

  // Loads the current source: first `source`, the sample after viewSample().
  void start();
  void retry();
  void viewSample();
  void setQuery(ReportQuery query);
  void savePdf();
  // The view failed on the loaded report: its error card shows, and no PDF is offered. Does not
  // emit signal_changed (it is called while the screen draws).
  void reportUnreadable();

  // The file name of the PDF of a report.
  std::string pdfFileNameFor(const LegacyReport& report) const;

 private:
  void reload();
  async::Task<void> load(std::shared_ptr<const LegacyReportSource> source);
  async::Task<void> save(LegacyReport report);

  std::shared_ptr<const LegacyReportSource> source_;
  std::shared_ptr<const LegacyReportSource> sampleSource_;
  std::shared_ptr<const LegacyReportSource> current_;
  std::optional<ReportPdfBuilder> pdfBuilder_;
  std::optional<ReportPdfFileNamer> pdfFileName_;
  Delivery deliver_;
  LegacyReportScreenState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void()> queryChanged_;
  sigc::signal<void(const Message&)> message_;
  async::TaskScope scope_{"LegacyReportScreen"};
};

}  // namespace ov
