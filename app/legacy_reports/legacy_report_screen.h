#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report_screen_model.h"
#include "app/legacy_reports/reading_column.h"
#include "app/legacy_reports/report_search_field.h"
#include "app/legacy_reports/report_view_builder.h"
#include "ui/app_bar.h"

namespace ov {
namespace desktop {
class Launcher;
}

// Everything panel-specific that the hub hands a report screen.
struct LegacyReportScreenOptions {
  std::string title;
  std::shared_ptr<const LegacyReportSource> source;
  std::shared_ptr<const LegacyReportSource> sampleSource;  // none: no sample offered
  ReportViewBuilder viewBuilder;
  std::string searchHint;
  ClassicReportBuilder classicReportBuilder;  // none: no card of older reports
  std::optional<std::string> disclaimer;      // the standard disclaimer shows either way
  std::function<void()> onRequestImputation;
  std::function<void()> onAskAboutReport;
  std::optional<ReportPdfBuilder> pdfBuilder;
  std::optional<ReportPdfFileNamer> pdfFileName;
  LegacyReportScreenModel::Delivery deliver = LegacyReportScreenModel::defaultDelivery();
};

// The one screen that shows any legacy panel report: loading, failure, not ready, or the report
// with its search, panel view, references, older reports and disclaimer.
class LegacyReportScreen : public Gtk::Box {
 public:
  // The references' links open with `launcher`, which outlives the screen.
  LegacyReportScreen(LegacyReportScreenOptions options, const desktop::Launcher& launcher);
  ~LegacyReportScreen() override;

  LegacyReportScreenModel& model() { return *model_; }
  // Whether a loaded report shows the card that opens its older reports.
  bool offersOlderReports() const { return static_cast<bool>(options_.classicReportBuilder); }

 protected:
  void on_map() override;

 private:
  void render();
  void renderAppBar();
  void renderBody();
  void renderPanelView();
  // The failure card in place of whatever the screen showed.
  void showFailure(const std::string& message);
  void later(void (LegacyReportScreenModel::*command)());
  void showMessage(const LegacyReportScreenModel::Message& message);

  LegacyReportScreenOptions options_;
  const desktop::Launcher& launcher_;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  Gtk::ScrolledWindow scroller_;
  ReadingColumn column_;
  ReportSearchField search_;
  Gtk::Box viewSlot_;
  std::string askLabel_ = "Ask about this report";
  std::string savingPdfLabel_ = "Saving PDF";
  std::string unreachableLabel_ =
      "Could not reach the server. Check your connection and try again.";
  const LegacyReport* shownReport_ = nullptr;
  bool started_ = false;
  std::unique_ptr<LegacyReportScreenModel> model_;
};

}  // namespace ov
