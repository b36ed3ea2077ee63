#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>

#include "app/imputation/data_download_arguments.h"
#include "app/imputation/data_request_gateway.h"
#include "app/services/active_reports.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/async/timer_source.h"

namespace ov {

// What the download screen shows, derived from its state.
struct DataDownloadView {
  enum class Button { none, download, initiate };
  std::string headline;
  std::string body;                          // the ready message or the description
  std::optional<std::string> failedMessage;  // in red
  bool progress = false;
  Button button = Button::none;
  std::string buttonLabel;
};

// Where a prepared download may be opened; each answers whether it worked.
struct DownloadOpener {
  std::function<async::Task<bool>(std::string url)> canOpen;
  std::function<async::Task<bool>(std::string url)> openInBrowser;
  std::function<async::Task<bool>(std::string url)> openInApp;
};

// One data download of one genome: the newest request, starting one (with the question before a
// completed one is replaced), following it while it is prepared, and opening the prepared address.
// The screen's entry in "active_reports" is kept by report type and genome. No GTK here.
class DataDownloadModel {
 public:
  static constexpr std::chrono::seconds kFirstPoll{5};
  static constexpr std::chrono::seconds kPollInterval{60};

  struct State {
    bool loading = true;
    bool inProgress = false;
    std::optional<std::string> status;
    std::optional<std::string> reportCustID;
    std::optional<std::string> downloadUrl;
  };
  // Asked before a completed request is replaced: true for "Generate New".
  using OverwriteQuestion = std::function<async::Task<bool>(std::string title, std::string text)>;

  DataDownloadModel(DataDownloadArguments arguments, GraphQLSend send, async::TimerSource& timers,
                    ActiveReports& activeReports, DownloadOpener opener);
  ~DataDownloadModel();
  DataDownloadModel(const DataDownloadModel&) = delete;
  DataDownloadModel& operator=(const DataDownloadModel&) = delete;

  const DataDownloadArguments& arguments() const { return arguments_; }
  const State& state() const { return state_; }
  DataDownloadView view() const;

  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const TransientMessage&)>& signal_message() { return message_; }
  void setOverwriteQuestion(OverwriteQuestion question) { askOverwrite_ = std::move(question); }

  // Commands of the screen; each runs in the model's own scope.
  void open();
  void initiate();
  void openDownload();

  // The steps, awaitable for tests.
  async::Task<void> load();
  async::Task<void> fetchReportStatus();
  async::Task<void> initiateReportGeneration();
  async::Task<void> openPreparedDownload();

  // "Pending", "Restoring", ... as the headline shows a status.
  static std::string statusText(const std::optional<std::string>& status);

 private:
  void changed() { changed_.emit(); }
  // A diagnostic line, with the genome id shortened.
  void note(const std::string& line) const;
  void say(std::string text) { message_.emit(TransientMessage{std::move(text)}); }
  async::Task<cloud::GraphQLResponse> lookUp();
  async::Task<void> saveEntry(std::string key);
  void startPolling();
  async::Task<void> pollEvery(std::chrono::milliseconds interval);
  async::Task<void> pollOnceAfter(std::chrono::milliseconds delay);

  DataDownloadArguments arguments_;
  GraphQLSend send_;
  async::TimerSource& timers_;
  ActiveReports& activeReports_;
  DownloadOpener opener_;
  OverwriteQuestion askOverwrite_;
  State state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const TransientMessage&)> message_;
  async::TaskScope pollScope_{"DataDownloadPoll"};
  async::TaskScope scope_{"DataDownload"};
};

}  // namespace ov
