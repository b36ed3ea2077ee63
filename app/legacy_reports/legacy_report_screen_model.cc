#include "app/legacy_reports/legacy_report_screen_model.h"

#include <chrono>

#include "app/legacy_reports/pdf/report_pdf_file_name.h"
#include "cloud/api/service_unreachable.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/json/json.h"
#include "platform/json/type_error.h"
#include "platform/log/log.h"
#include "platform/text/date_format.h"

namespace ov {

namespace {

std::string variantLabel(const std::string& variant) {
  if (variant == "microarray") {
    return "From your DNA test data";
  }
  if (variant == "imputed") {
    return "From your imputed (expanded) DNA data";
  }
  if (variant == "wgs") {
    return "From your whole-genome sequencing data";
  }
  return variant;
}

// The text of the failure card: the sources' own failures read "Exception: " and their message;
// a document that does not parse shows its format or type error as it is.
std::string failureText(const std::exception& error) {
  if (dynamic_cast<const ReportFormatError*>(&error) != nullptr ||
      dynamic_cast<const json::TypeError*>(&error) != nullptr) {
    return error.what();
  }
  return std::string("Exception: ") + error.what();
}

}  // namespace

std::string reportMetaLine(const LegacyReport& report, std::string_view zoneId) {
  if (report.isSample()) {
    return {};
  }
  std::string line = variantLabel(report.variant());
  if (report.generatedAt()) {
    const auto instant =
        std::chrono::time_point_cast<std::chrono::microseconds>(*report.generatedAt());
    line += " · generated " + text::formatDatePattern(instant, "MMM d, yyyy", "en", zoneId);
  }
  return line;
}

LegacyReportScreenModel::LegacyReportScreenModel(
    std::shared_ptr<const LegacyReportSource> source,
    std::shared_ptr<const LegacyReportSource> sampleSource,
    std::optional<ReportPdfBuilder> pdfBuilder, std::optional<ReportPdfFileNamer> pdfFileName,
    Delivery deliver)
    : source_(std::move(source)),
      sampleSource_(std::move(sampleSource)),
      current_(source_),
      pdfBuilder_(std::move(pdfBuilder)),
      pdfFileName_(std::move(pdfFileName)),
      deliver_(std::move(deliver)) {}

LegacyReportScreenModel::Delivery LegacyReportScreenModel::defaultDelivery() {
  return [](PdfBuild build, std::string fileName) {
    return deliverReportPdf(std::move(build), std::move(fileName));
  };
}

void LegacyReportScreenModel::start() {
  current_ = source_;
  reload();
}

void LegacyReportScreenModel::retry() {
  if (state_.phase == LegacyReportScreenState::Phase::loading) {
    return;
  }
  reload();
}

void LegacyReportScreenModel::viewSample() {
  if (!sampleSource_ || state_.phase == LegacyReportScreenState::Phase::loading) {
    return;
  }
  current_ = sampleSource_;
  reload();
}

void LegacyReportScreenModel::reload() {
  state_.phase = LegacyReportScreenState::Phase::loading;
  state_.report.reset();
  state_.error.clear();
  state_.unreadable = false;
  changed_.emit();
  scope_.spawn(load(current_));
}

async::Task<void> LegacyReportScreenModel::load(std::shared_ptr<const LegacyReportSource> source) {
  std::optional<LegacyReport> report;
  std::string error;
  bool failed = false;
  bool unreachable = false;
  try {
    auto loading = source->load();
    report = co_await loading;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failed = true;
    error = failureText(e);
    unreachable = cloud::isServiceUnreachable(e);
  } catch (...) {
    // Not a failure the sources raise: the person still learns that the report did not load.
    async::rethrowIfCancelled();
    failed = true;
    error = "Something went wrong while loading this report. Please try again.";
  }
  using Phase = LegacyReportScreenState::Phase;
  state_.phase = failed ? Phase::failed : report ? Phase::loaded : Phase::notReady;
  state_.error = std::move(error);
  state_.unreachable = unreachable;
  state_.report = std::move(report);
  changed_.emit();
}

void LegacyReportScreenModel::reportUnreadable() {
  state_.unreadable = true;
}

void LegacyReportScreenModel::setQuery(ReportQuery query) {
  state_.query = std::move(query);
  queryChanged_.emit();
}

std::string LegacyReportScreenModel::pdfFileNameFor(const LegacyReport& report) const {
  if (pdfFileName_ && *pdfFileName_) {
    return (*pdfFileName_)(report, std::nullopt);
  }
  // The panel comes from the document: it must not name another folder.
  return "Orvanta_" + safeFileNamePart(report.panel()) + "_report.pdf";
}

void LegacyReportScreenModel::savePdf() {
  if (!canSavePdf() || state_.saving) {
    return;
  }
  state_.saving = true;
  changed_.emit();
  scope_.spawn(save(*state_.report));
}

async::Task<void> LegacyReportScreenModel::save(LegacyReport report) {
  try {
    ReportPdfBuilder builder = *pdfBuilder_;
    PdfBuild build = [builder, report](pdf::PageFormat format) { return builder(report, format); };
    auto delivering = deliver_(std::move(build), pdfFileNameFor(report));
    const DeliveredPdf delivered = co_await delivering;
    message_.emit(Message{
        delivered.opened ? "Saved to " + delivered.path
                         : "Saved to " + delivered.path + ", but no application could open it.",
        std::nullopt});
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Report PDF failed: ") + e.what());
    message_.emit(
        Message{"We couldn't create the PDF. Please try again.", std::chrono::seconds(4)});
  }
  state_.saving = false;
  changed_.emit();
}

}  // namespace ov
