#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>

#include "app/services/active_reports.h"
#include "app/trait_reports/report_message.h"
#include "app/trait_reports/report_request_policy.h"
#include "app/trait_reports/report_result_loader.h"
#include "app/trait_reports/trait_report_backend.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/log/log.h"

namespace ov {

namespace async {
class Clock;
}

// What a report screen shows of its request.
struct ReportRequestState {
  // The start-up look-up of "active_reports" has not ended: only the loading picture.
  bool checkingActive = true;
  // The status fetch of the opening runs; the create button waits for it.
  bool openingFetch = true;
  // A step of the life cycle runs, or the request is known to be running.
  bool busy = false;
  std::optional<std::string> activeReportCustID;
  std::optional<std::string> reportStatus;
  // An earlier-generation request of this genome is completed or failed.
  bool hasV1Report = false;
};

// The life cycle of one report request (histamine, skincare, Pinnacor; the hormone report has a
// policy of its own): the start-up check, the status fetch, creation without duplicates, refresh,
// and the screen's entry in "active_reports". No GTK here: the screen renders state(), shows
// signal_message() and answers the overwrite question.
//
// Destroying the controller stops every step where it waits, so a closed screen changes nothing.
class ReportRequestController {
 public:
  static constexpr const char* kCompleted = "completed";
  static constexpr const char* kNotOverwritten = "Completed (not overwritten)";

  // The answer of the overwrite question: true overwrite, false or none keep the report.
  using OverwriteQuestion = std::function<async::Task<std::optional<bool>>(std::string text)>;

  // `results` may be null (a screen without result files); all must outlive the controller.
  ReportRequestController(ReportRequestPolicy policy, std::string custID,
                          TraitReportBackend& backend, ActiveReports& activeReports,
                          ReportResultLoader* results);
  ~ReportRequestController();
  ReportRequestController(const ReportRequestController&) = delete;
  ReportRequestController& operator=(const ReportRequestController&) = delete;

  const ReportRequestPolicy& policy() const { return policy_; }
  const ReportRequestState& state() const { return state_; }
  const std::string& custID() const { return custID_; }
  std::string reportKey() const;
  // The report's results are shown (completed, or a completed report the user kept).
  bool showsReport() const;
  // This screen's request runs: the status line shows and the create button hides.
  bool inProgressHere() const;
  bool mayCreate() const;

  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const ReportMessage&)>& signal_message() { return message_; }
  void setOverwriteQuestion(OverwriteQuestion question) { askOverwrite_ = std::move(question); }
  // The clock of the entries' time stamps (the system clock when none is set).
  void setClock(const async::Clock& clock) { clock_ = &clock; }

  // Commands of the screen; each runs in the controller's own scope.
  void start();
  void create();
  void refresh();

  // The steps, awaitable for tests.
  async::Task<void> initPreferences();
  async::Task<void> checkActiveReport();
  async::Task<void> checkForV1Report();
  async::Task<void> fetchReportStatus(std::string key);
  async::Task<void> initiateReportGeneration();
  async::Task<void> refreshReport();

 private:
  enum class CategoryCheck { present, missing, unreadable };

  void changed() { changed_.emit(); }
  void say(ReportMessage message) { message_.emit(message); }
  void sayFor4s(const std::string& text) { say(ReportMessage::forSeconds(text, 4)); }
  // The toolkit's default duration, or 4 seconds when the panel keeps every message that long.
  void sayByDefault(const std::string& text);
  std::string statusText(const std::string& runningStatus) const;
  std::string overwriteText() const;
  std::string panel(const std::string& rest) const { return policy_.panelWord + rest; }
  ReportResultKeys keysOf(const json::Json& record, std::optional<std::string>& derivedBase) const;
  // The base table of the record (or the derived key when the record names none).
  async::Task<CategoryCheck> checkCategories(const json::Json& record,
                                             std::optional<std::string> derivedBase);
  async::Task<void> completedSteps(const json::Json& record, std::string key,
                                   std::optional<std::string> derivedBase,
                                   std::optional<std::string> previousStatus);
  async::Task<void> loadTable(const json::Json& record);
  async::Task<void> loadExisting(const json::Json& record);
  async::Task<void> createRequest(std::string key);
  void tellUnreadable(std::optional<std::string> previousStatus);
  async::Task<void> saveEntry(std::string key);

  ReportRequestPolicy policy_;
  std::string custID_;
  TraitReportBackend& backend_;
  ActiveReports& activeReports_;
  ReportResultLoader* results_;
  OverwriteQuestion askOverwrite_;
  const async::Clock* clock_ = nullptr;
  ReportRequestState state_;
  log::Logger log_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const ReportMessage&)> message_;
  async::TaskScope scope_{"ReportRequest"};
};

}  // namespace ov
