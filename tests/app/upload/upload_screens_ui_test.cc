// The upload options, the upload screen and the pending uploads card, driven like a user (pointer
// and keyboard) and read as a screen reader reads them. The running-upload steps use the dev
// cloud; the others a service with a job kept in a real preferences file.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/l10n/localization_scope.h"
#include "app/models/amplify_config.h"
#include "app/upload/pending_wgs_uploads_card.h"
#include "app/upload/upload_options.h"
#include "app/upload/wgs_file_picker.h"
#include "app/upload/wgs_upload_backend.h"
#include "app/upload/wgs_upload_screen.h"
#include "app/upload/wgs_upload_service.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/completer.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/bam_bytes.h"
#include "tests/support/keyring_session.h"
#include "tests/support/offline_wgs_upload_backend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_harness.h"
#include "ui/bottom_sheet.h"
#include "ui/dialog.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov::upload {
namespace {

using namespace std::chrono_literals;
using json::Json;

// GoogleTest owns a registered environment; the constant exists so that registration happens while
// static objects are initialized, before any test runs. Environments are set up in the order
// registered and torn down in reverse, so this one starts before the bus hold below and ends after
// it.
const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

// 65536 bytes. The kept job names it as its part size; the running tests use it only to size their
// files.
constexpr std::int64_t kPart = 64 * 1024;

// Stands in for the file chooser. It hands out a copy of next each time, so the same path is
// offered again until the test changes it; an empty next is the user leaving the chooser without a
// file.
class ScriptedPicker : public WgsFilePicker {
 public:
  async::Task<std::optional<std::string>> pick(Gtk::Widget&) override {
    ++asked;
    co_return next;
  }
  std::optional<std::string> next;
  // Lets a test tell that one key press asked for a file exactly once, not twice or never.
  int asked = 0;
};

// is_focus, not has_focus: the key goes to the window's focus widget whether or not the display
// has made the window active (with no window manager under Xvfb it often has not).
void focusAndPress(test::UiHarness& ui, Gtk::Widget& widget) {
  widget.grab_focus();
  // Return goes to whichever widget holds the focus, so pressing it before the grab has taken
  // effect would activate something else or nothing.
  ui.pumpUntil([&] { return widget.is_focus(); });
  ui.pressKey(GDK_KEY_Return);
  ui.settle();
}

// Members are built in the order they stand and destroyed in reverse. The harness with its window
// comes last so that it goes first, while the service its widgets use is still there; keep new
// members in an order that respects this.
class UploadScreensTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object is built, which matters because the harness is a member
  // and needs the toolkit ready. The derived suite inherits it, so a run of both suites calls it
  // once for each.
  static void SetUpTestSuite() { ui::initToolkit(); }
  // Wraps the page in a shell, gives it an English localization scope and shows it. The tests look
  // widgets up by their English text, so they depend on this scope. Call it before using shell_.
  Gtk::Widget& host(Gtk::Widget& page) {
    shell_ = Gtk::make_managed<ui::Shell>(page);
    scope_ = std::make_unique<LocalizationScope>(*shell_, std::vector<std::string>{"en"});
    ui.show(*shell_);
    return *shell_;
  }
  testing::TempDir dir_;
  prefs::Preferences preferences_{dir_ / "preferences.json"};
  async::SystemClock clock_;
  ScriptedPicker picker_;
  // Before the window: the screens and cards in it leave the service when they go.
  testing::OfflineWgsUploadBackend noServer_;
  // Takes the three objects declared above it, so those have to be built first.
  WgsUploadService offline_{noServer_, preferences_, clock_};
  // Not owned here: the shell is a managed widget that goes with its container. Null until host()
  // has run.
  ui::Shell* shell_ = nullptr;
  std::unique_ptr<LocalizationScope> scope_;
  test::UiHarness ui{1280, 720};
};

// Tests both sides of the limit: at a width of 600 the options come as a bottom sheet, at 601 as a
// dialog. Each is then left by a different choice, the first by keyboard and the second by
// pointer.
TEST_F(UploadScreensTest, OptionsAreASheetUpTo600PixelsAndADialogAbove) {
  auto* page = Gtk::make_managed<Gtk::Box>();
  auto* anchor = Gtk::make_managed<Gtk::Button>("Upload");
  page->pack_start(*anchor, Gtk::PACK_SHRINK);
  host(*page);
  int opened = 0;
  std::vector<std::string> marks;
  std::vector<std::string> urls;
  UploadOptionsActions actions{
      [&] { ++opened; }, [&](const std::string& kind) { marks.push_back(kind); },
      [&](const std::string& url) { urls.push_back(url); }, "www.orvanta.example"};
  ASSERT_TRUE(ui.resize(600, 700));
  showUploadDnaSheet(*anchor, actions);
  ui.settle();
  EXPECT_NE(ui.findFirst<ui::BottomSheetLayer>(), nullptr);
  EXPECT_EQ(ui.findFirst<ui::DialogLayer>(), nullptr);
  auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(
      test::UiHarness::hasAccessible(nodes, "push button", "Upload a WGS file from this computer"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Upload Microarray Data"));
  ui.screenshot("upload_options_sheet.png");
  Gtk::Widget* wgs = ui.findByText("Upload a WGS file from this computer");
  ASSERT_NE(wgs, nullptr);
  // The text may sit in a label inside the button, and a label would not take the key. The search
  // upwards starts with the widget itself, so it also works when the button is what was found.
  auto* wgsButton = dynamic_cast<Gtk::Button*>(wgs->get_ancestor(GTK_TYPE_BUTTON));
  ASSERT_NE(wgsButton, nullptr);
  focusAndPress(ui, *wgsButton);
  ui.pumpUntil([&] { return ui.findFirst<ui::BottomSheetLayer>() == nullptr; });
  EXPECT_EQ(opened, 1);
  // The WGS choice opens the screen and marks nothing, so the single entry expected in marks
  // further down comes from the microarray choice alone.
  EXPECT_TRUE(marks.empty());

  ASSERT_TRUE(ui.resize(601, 700));
  showUploadDnaSheet(*anchor, actions);
  ui.settle();
  EXPECT_NE(ui.findFirst<ui::DialogLayer>(), nullptr);
  EXPECT_EQ(ui.findFirst<ui::BottomSheetLayer>(), nullptr);
  ui.screenshot("upload_options_dialog.png");
  Gtk::Widget* micro = ui.findByText("Upload Microarray Data");
  ASSERT_NE(micro, nullptr);
  ASSERT_TRUE(ui.click(*micro));
  // Choosing closes the dialog by itself; the test never dismisses it.
  ui.pumpUntil([&] { return ui.findFirst<ui::DialogLayer>() == nullptr; });
  EXPECT_EQ(marks, std::vector<std::string>{"microarray"});
  EXPECT_EQ(urls, std::vector<std::string>{"https://www.orvanta.example/upload_text_file.php"});
}

// The chooser hands its file group only the fields it says it filled in; the others may be unset
// (as a path is typed, the location field's completion leaves the MIME type so).
TEST_F(UploadScreensTest, TheFileGroupJudgesAFileByTheFieldsTheChooserFilledIn) {
  // One row of input: contains holds the bits of the fields the chooser claims to have filled in,
  // and kept is whether the file should stay listed.
  struct Case {
    int contains;
    const char* filename;
    const char* displayName;
    bool kept;
  };
  constexpr int kBoth = GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME;
  // The rows differ in one point each. Upper case is accepted, a missing display name does no
  // harm, and /data/bam is refused because it has no dot: ending in the letters bam is not enough.
  const Case cases[] = {
      {kBoth, "/data/Sample.BAM", "Sample.BAM", true},
      {kBoth, "/data/Sample.BAM", nullptr, true},
      {kBoth, "/data/genome.cram", "genome.cram", true},
      {kBoth, "/data/notes.txt", "notes.txt", false},
      {kBoth, "/data/bam", "bam", false},
      // The path decides: a display name may be shortened or translated.
      {kBoth, "/data/x.bam.txt", "x.bam", false},
      // A file without a local path (a remote place) cannot be uploaded from here.
      {GTK_FILE_FILTER_DISPLAY_NAME, nullptr, "remote.bam", false},
  };
  // Any read of an unset field crashes the test.
  // NOLINTNEXTLINE(performance-no-int-to-ptr): an address no read can reach, on purpose
  const auto* const unset = reinterpret_cast<const gchar*>(std::uintptr_t{1});
  Glib::RefPtr<Gtk::FileFilter> filter = wgsFileFilter();
  EXPECT_EQ(filter->get_name(), "WGS files (BAM/CRAM)");
  for (const Case& c : cases) {
    GtkFileFilterInfo info{};
    info.contains = static_cast<GtkFileFilterFlags>(c.contains);
    // A field whose bit is not set gets the unreadable address, not the null of its row. So the
    // null filename in the last row never reaches the filter, while the null display name in the
    // second row does, its bit being set.
    info.filename = (c.contains & GTK_FILE_FILTER_FILENAME) != 0 ? c.filename : unset;
    info.display_name = (c.contains & GTK_FILE_FILTER_DISPLAY_NAME) != 0 ? c.displayName : unset;
    info.uri = unset;
    info.mime_type = unset;
    // Calls the C function because it takes the info struct as filled in above; its gboolean is
    // compared with FALSE to get a bool for the row.
    EXPECT_EQ(gtk_file_filter_filter(filter->gobj(), &info) != FALSE, c.kept)
        << (c.filename ? c.filename : "-") << " " << (c.displayName ? c.displayName : "-");
  }
}

TEST_F(UploadScreensTest, OpenedWithNoUploadRunningTheScreenShowsOnlyThePicker) {
  host(*Gtk::make_managed<Gtk::Box>());
  // Pushed over an empty page through the navigator, the way the running tests open it, instead of
  // being the hosted page itself.
  shell_->navigator().push(*Gtk::make_managed<WgsUploadScreen>(offline_, picker_));
  ui.settle();
  EXPECT_NE(ui.findByText("Choose BAM or CRAM file"), nullptr);
  for (const char* text :
       {"Start upload", "Done", "Pause", "Resume", "Locate file", "Cancel upload"})
    EXPECT_EQ(ui.findByText(text), nullptr) << text;
  EXPECT_EQ(ui.findFirst<Gtk::ProgressBar>(), nullptr);
  // Looks for the phrase inside every text on the screen, so it is found even when it is part of a
  // longer sentence.
  for (const std::string& text : ui.texts())
    EXPECT_EQ(text.find("We have received your file"), std::string::npos);
  ui.screenshot("wgs_upload_idle.png");
  ui.auditLayout();
}

// Goes through three picks on one screen: a wrong file, a good file that replaces the refusal, and
// a chooser left without a file, which keeps the good one.
TEST_F(UploadScreensTest, AFileOtherThanBamOrCramIsRefusedInRed) {
  WgsUploadService& service = offline_;
  auto* screen = Gtk::make_managed<WgsUploadScreen>(service, picker_);
  host(*screen);
  EXPECT_NE(ui.findByText("Upload WGS File"), nullptr);
  Gtk::Widget* choose = ui.findByText("Choose BAM or CRAM file");
  ASSERT_NE(choose, nullptr);
  auto* chooseButton = dynamic_cast<Gtk::Button*>(choose->get_ancestor(GTK_TYPE_BUTTON));
  ASSERT_NE(chooseButton, nullptr);
  EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "push button",
                                             "Choose BAM or CRAM file"));

  // The picker is read when the button is pressed, so its answer has to be set first.
  picker_.next = dir_.write("notes.txt", "not a genome").string();
  focusAndPress(ui, *chooseButton);
  ui.pumpUntil([&] { return ui.findByText("Please choose a .bam or .cram file.") != nullptr; });
  EXPECT_EQ(ui.findByText("Start upload"), nullptr);
  EXPECT_EQ(picker_.asked, 1);

  picker_.next = dir_.write("Sample.BAM", testing::bamBytes(3000)).string();
  ASSERT_TRUE(ui.click(*chooseButton));
  ui.pumpUntil([&] { return ui.findByText("Start upload") != nullptr; });
  EXPECT_EQ(ui.findByText("Please choose a .bam or .cram file."), nullptr);
  EXPECT_NE(ui.findByText("Sample.BAM"), nullptr);
  // 3000 bytes / 1024 = 2.93, shown with one decimal.
  EXPECT_NE(ui.findByText("2.9 KB"), nullptr);
  // No file chosen: nothing changes.
  picker_.next.reset();
  ASSERT_TRUE(ui.click(*chooseButton));
  ui.settle();
  EXPECT_NE(ui.findByText("Start upload"), nullptr);
}

TEST_F(UploadScreensTest, TheCardListsTheKeptJobAndOpensTheScreen) {
  WgsUploadService& service = offline_;
  // A job as an earlier run would have left it in the preferences. No file is written at its path,
  // and the job still loads and is listed as paused.
  WgsUploadJob job;
  job.custID = "c0ffee00-0000-4000-8000-000000000009";
  job.path = (dir_ / "kept.bam").string();
  job.fileName = "kept.bam";
  job.format = "bam";
  job.sizeBytes = 4 * kPart;
  job.mtimeMs = 1;
  job.partSize = kPart;
  job.totalParts = 4;
  // One finished part of four, keyed by part number, the tag keeping its own quotes: 1 / 4 gives
  // the 25% the card shows.
  job.etags = {{1, "\"a\""}};
  // Stored under the service's own key, and before loadSavedJob() below, which is what picks it
  // up.
  preferences_.set(WgsUploadService::kPreferenceKey, job.toJson().dump());
  int opened = 0;
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* card =
      Gtk::make_managed<PendingWgsUploadsCard>(service, std::set<std::string>{}, [&] { ++opened; });
  page->pack_start(*card, Gtk::PACK_SHRINK);
  host(*page);
  ui.settle();
  // No job and no server uploads (the server cannot be reached): the card takes no space.
  EXPECT_FALSE(card->get_visible());
  // The card is already on the screen and hidden at this point, so its appearing shows that it
  // follows the service without being built again.
  service.loadSavedJob();
  ui.pumpUntil([&] { return ui.findByText("Uploading – 25% (paused)") != nullptr; });
  EXPECT_NE(ui.findByText("kept.bam"), nullptr);
  ui.screenshot("upload_pending_card.png");
  Gtk::Widget* resume = ui.findByText("Resume", test::Role::button);
  ASSERT_NE(resume, nullptr);
  EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "push button", "Resume"));
  focusAndPress(ui, *resume);
  EXPECT_EQ(opened, 1);
  // Resume on the card only calls the callback that opens the screen; the job itself stays paused.
  EXPECT_EQ(service.phase(), WgsUploadPhase::paused);
}

TEST_F(UploadScreensTest, LayoutOfTheWgsScreenOpenedWithNoUpload) {
  host(*Gtk::make_managed<Gtk::Box>());
  shell_->navigator().push(*Gtk::make_managed<WgsUploadScreen>(offline_, picker_));
  ui.settle();
  // An assertion, so that the layout audit cannot pass on a screen that never showed its content.
  ASSERT_NE(ui.findByText("Choose BAM or CRAM file"), nullptr);
  ui.auditLayout();
}

// The dev cloud's upload API, whose calls of the held actions wait until the test lets them go:
// the phase such a call keeps the upload in stays on the screen while the test reads it.
class HeldUploadBackend : public WgsUploadBackend {
 public:
  // Keeps a reference only: the backend passed in has to outlive this one.
  explicit HeldUploadBackend(WgsUploadBackend& through) : through_(through) {}
  // Affects calls that come after it; one already passed through is not stopped.
  void hold(const std::string& action) { held_.insert(action); }
  // Lets the waiting calls of the action go on, and those after them pass.
  void release(const std::string& action) {
    // Taken off the held set before anyone is woken. If a woken call led at once to another of the
    // same action, that one would pass instead of being added to the list the loop is walking.
    held_.erase(action);
    for (async::Completer<bool>& call : waiting_[action])
      call.complete(true);
    waiting_.erase(action);
  }
  std::size_t waiting(const std::string& action) const {
    // Uses find, not the index operator, so that asking about an action adds no empty entry and
    // the method can be const.
    auto it = waiting_.find(action);
    return it == waiting_.end() ? 0 : it->second.size();
  }

  async::Task<cloud::GraphQLResponse> wgsUpload(Json variables) override {
    // Copied out before the variables are moved into the real call below. Variables without an
    // action give an empty string, which passes as long as no test holds that name.
    const std::string action = variables.value("action", "");
    if (held_.contains(action)) {
      async::Completer<bool> go;
      // The list gets a copy of the completer, and completing that copy in release() is what ends
      // the wait on the local one.
      waiting_[action].push_back(go);
      auto letGo = go.wait();
      co_await letGo;
    }
    auto answer = through_.wgsUpload(std::move(variables));
    co_return co_await answer;
  }
  async::Task<cloud::GraphQLResponse> uploadsByOwner() override {
    return through_.uploadsByOwner();
  }

 private:
  WgsUploadBackend& through_;
  std::set<std::string> held_;
  std::map<std::string, std::vector<async::Completer<bool>>> waiting_;
};

// Runs the screen against the dev cloud. Calls pass from the service to held_, then to backend_
// and the cloud client, so a test can stop an upload at a chosen action while everything behind it
// is real.
class RunningUploadScreenTest : public UploadScreensTest {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<settings::InstallationSettings>(
        testing::DevCloud::installation({{"reportsBucket", "orvanta-reports-dev"}}));
    cloud_ = std::make_unique<cloud::CloudClient>(cloud::CloudClient::Dependencies{
        .settings = *settings_, .store = keyring_, .clock = &clock_});
    cloud_->configure(amplifyConfig);
    // If signing in fails, this ends SetUp and GoogleTest skips the test body. TearDown still
    // runs, with service_ still null, which its reset allows.
    ASSERT_TRUE(
        async::runUntilComplete(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026"))
            .isSignedIn());
    backend_ = std::make_unique<CloudWgsUploadBackend>(*cloud_);
    held_ = std::make_unique<HeldUploadBackend>(*backend_);
    // Short retry waits, so that a test with failing parts reaches its retries in milliseconds.
    WgsUploadTiming timing;
    timing.backoffUnit = 20ms;
    timing.backoffPoll = 5ms;
    service_ = std::make_unique<WgsUploadService>(*held_, preferences_, clock_, timing);
  }
  // Members of this class are destroyed before those of the base, so without these steps the
  // service would go while the window still held screens that listen to it.
  void TearDown() override {
    // Faults are kept by the dev cloud, not by the test: one left over from a count of 1000 would
    // make the parts of later uploads fail.
    control(http::Method::Delete, "/faults", nullptr);
    // The screens go before the service they listen to.
    scope_.reset();
    ui.window().remove();
    ui.settle();
    service_.reset();
  }
  // Sends one request to the dev cloud's control address and waits for the answer. A null body
  // sends none, as for the DELETE in TearDown.
  void control(http::Method method, const std::string& path, const Json& body) {
    http::Request request{method, testing::DevCloud::control(path)};
    if (!body.is_null())
      request.setJson(body);
    async::runUntilComplete(http_.send(std::move(request)));
  }
  http::Client http_;
  std::unique_ptr<settings::InstallationSettings> settings_;
  secure_store::SecureStore keyring_;
  std::unique_ptr<cloud::CloudClient> cloud_;
  std::unique_ptr<CloudWgsUploadBackend> backend_;
  std::unique_ptr<HeldUploadBackend> held_;
  std::unique_ptr<WgsUploadService> service_;
};

// Follows one upload from the picker to Done. Two held actions give it fixed stopping points:
// signParts keeps it uploading, complete keeps it finalizing. Without them a small file could pass
// both phases before the test had looked.
TEST_F(RunningUploadScreenTest, ProgressReopeningFinalizingAndDone) {
  std::string path = dir_.write("run.bam", testing::bamBytes(4 * kPart)).string();
  // The parts' addresses and the completion wait for the test: each phase stays on the screen
  // until the test has read it.
  held_->hold("signParts");
  held_->hold("complete");
  auto* page = Gtk::make_managed<Gtk::Box>();
  host(*page);
  auto* screen = Gtk::make_managed<WgsUploadScreen>(*service_, picker_);
  shell_->navigator().push(*screen);
  ui.settle();
  picker_.next = path;
  Gtk::Widget* choose = ui.findByText("Choose BAM or CRAM file");
  ASSERT_NE(choose, nullptr);
  ASSERT_TRUE(ui.click(*choose));
  ui.pumpUntil([&] { return ui.findByText("Start upload") != nullptr; });
  // The start button has the focus after a good file: Enter starts.
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByText("run.bam") != nullptr && service_->job(); });
  // More than zero, not an exact number: how many signing calls wait at once is the service's
  // business.
  ui.pumpUntil([&] { return held_->waiting("signParts") > 0; });
  ui.pumpUntil([&] { return ui.findByText("Uploading") != nullptr; });
  EXPECT_EQ(service_->phase(), WgsUploadPhase::uploading);
  EXPECT_NE(ui.findByText("Pause"), nullptr);
  EXPECT_NE(ui.findByText("Cancel upload"), nullptr);
  ui.screenshot("upload_progress.png");
  // The bar is read as the upload of its file, and nothing on the screen goes unnamed.
  const auto running = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(running, "progress bar", "run.bam"));
  // Compared with an empty list, not just tested for emptiness, so that a failure prints the names
  // found.
  EXPECT_EQ(test::UiHarness::unnamedControls(running), std::vector<std::string>{});

  // Closed and opened again: the same job, still going.
  ASSERT_TRUE(shell_->navigator().pop());
  ui.settle();
  EXPECT_EQ(ui.findByText("run.bam"), nullptr);
  EXPECT_NE(service_->job(), nullptr);
  auto* again = Gtk::make_managed<WgsUploadScreen>(*service_, picker_);
  shell_->navigator().push(*again);
  ui.settle();
  EXPECT_NE(ui.findByText("run.bam"), nullptr);
  EXPECT_NE(ui.findByText("Uploading"), nullptr);
  EXPECT_EQ(service_->phase(), WgsUploadPhase::uploading);

  held_->release("signParts");
  // A call waiting for complete means that the parts are through and only the assembling is left.
  ui.pumpUntil([&] { return held_->waiting("complete") > 0; });
  EXPECT_EQ(service_->phase(), WgsUploadPhase::finalizing);
  ui.settle();
  EXPECT_NE(ui.findByText("Finishing up – assembling your file…"), nullptr);
  // While the file is being assembled the upload can no longer be paused or cancelled, so none of
  // the controls may show.
  for (const char* control : {"Pause", "Resume", "Locate file", "Cancel upload"})
    EXPECT_EQ(ui.findByText(control), nullptr) << control;

  held_->release("complete");
  ui.pumpUntil([&] { return service_->phase() == WgsUploadPhase::done; });
  ui.settle();
  EXPECT_NE(ui.findByText("Upload complete"), nullptr);
  ui.screenshot("upload_done.png");
  Gtk::Widget* done = ui.findByText("Done", test::Role::button);
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "push button", "Done"));
  focusAndPress(ui, *done);
  // Done is what clears the finished job; until then the service keeps it in the done phase.
  EXPECT_EQ(service_->job(), nullptr);
  EXPECT_EQ(service_->phase(), WgsUploadPhase::idle);
  ui.pumpUntil([&] { return ui.findByText("Upload complete") == nullptr; });
}

TEST_F(RunningUploadScreenTest, ReconnectingIsShownInOrangeAndCancelAsksFirst) {
  std::string path = dir_.write("flaky.bam", testing::bamBytes(2 * kPart)).string();
  // Every part upload is answered with status 500, far more often than the test can retry, so the
  // upload stays in its retry phase until it is cancelled.
  control(http::Method::Post, "/faults",
          {{"service", "s3"}, {"operation", "UploadPart"}, {"status", 500}, {"times", 1000}});
  auto* page = Gtk::make_managed<Gtk::Box>();
  host(*page);
  auto* screen = Gtk::make_managed<WgsUploadScreen>(*service_, picker_);
  shell_->navigator().push(*screen);
  // Started on the service directly; the screen is already open and has to follow.
  async::runUntilComplete(service_->startNew(path));
  ui.pumpUntil([&] { return service_->phase() == WgsUploadPhase::reconnecting; });
  ui.settle();
  ASSERT_TRUE(service_->message().has_value());
  // Only the beginning is compared, because the time left that follows it changes.
  EXPECT_EQ(service_->message()->rfind("Connection lost – retrying in ", 0), 0u);
  ui.screenshot("upload_reconnecting.png");
  Gtk::Widget* cancel = ui.findByText("Cancel upload", test::Role::button);
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(ui.click(*cancel));
  ui.pumpUntil([&] { return ui.findByText("Cancel upload?") != nullptr; });
  // Escape keeps the upload.
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return ui.findByText("Cancel upload?") == nullptr; });
  EXPECT_NE(service_->job(), nullptr);
  ASSERT_TRUE(ui.click(*ui.findByText("Cancel upload", test::Role::button)));
  ui.pumpUntil([&] { return ui.findByText("Cancel upload?") != nullptr; });
  // With the question open, two buttons carry this text: the one on the screen and the one that
  // confirms. The count is asserted first because the click relies on the confirming button being
  // the last found.
  std::vector<Gtk::Widget*> buttons =
      ui.findAll({.text = "Cancel upload", .role = test::Role::button});
  ASSERT_EQ(buttons.size(), 2u);
  ASSERT_TRUE(ui.click(*buttons.back()));
  // The job goes first and the screen then returns to the picker, so each is waited for
  // separately.
  ui.pumpUntil([&] { return service_->job() == nullptr; });
  ui.pumpUntil([&] { return ui.findByText("Choose BAM or CRAM file") != nullptr; });
}

}  // namespace
}  // namespace ov::upload
