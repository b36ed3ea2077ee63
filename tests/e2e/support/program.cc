/*
 * Runs the real program as a child process and drives it through its accessibility tree, its
 * notifications and the X display. AccessibilityBus has to be set up first, because the bus
 * address reaches the program through the inherited environment. Program's constructor writes a
 * private configuration and then calls start(); after that the process id ties the screen, the
 * notifications and the windows to this run. Waiting is polling: a loop looks, gives up when the
 * process has ended or a limit has passed, sleeps and looks again. The free functions build
 * conditions and user steps, such as signing in, on those waits.
 */
#include "tests/e2e/support/program.h"

#include <fcntl.h>
#include <gdk/gdk.h>
#include <gio/gio.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/downloads_folder.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/notifications.h"
#include "tests/e2e/support/wait_note.h"
#include "tests/support/test_paths.h"

namespace ov::testing {

// Stops at the first byte that differs from the first pixel's, so a drawn frame is usually
// recognised after few rows, while a blank one is read to the end.
bool isOneFlatColour(GdkPixbuf* picture) {
  const int width = gdk_pixbuf_get_width(picture);
  const int height = gdk_pixbuf_get_height(picture);
  const int channels = gdk_pixbuf_get_n_channels(picture);
  // Rows can be padded, so a row starts at row * stride and not at row * width * channels: with 5
  // pixels of 3 channels and a stride of 16, row 1 starts at byte 16, not 15.
  const int stride = gdk_pixbuf_get_rowstride(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // At most three channels are compared: a fourth one, alpha, is left out, so pixels that
      // differ only in opacity count as the same colour.
      for (int c = 0; c < std::min(channels, 3); ++c) {
        if (pixels[row * stride + column * channels + c] != pixels[c])
          return false;
      }
    }
  }
  return true;
}

namespace {

// The bus and its registry end with the test process, also when it crashes: left running, they
// would hold the test runner's output pipe open and it would wait for them until its time-out.
void endWithTheTest(gpointer) {
  // Called in the child between fork and exec; the setting survives the exec. Linux sends the
  // signal when the thread that spawned the child ends, so SetUp() belongs on a thread that lives
  // as long as the test process.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
}
// A child of this process itself (reaped here), not of a go-between that ends at once.
constexpr auto kChildOfTheTest =
    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);

}  // namespace

// The order matters: the bus starts, its address is read and exported, and only then does the
// registry start, with the environment it inherits from here.
void AccessibilityBus::SetUp() {
  // With --nofork the daemon stays the very process that was spawned, so busPid_ is the one to
  // signal and reap. --print-address makes it write its address to the pipe read below.
  const char* argv[] = {"dbus-daemon",
                        "--config-file=/usr/share/defaults/at-spi2/accessibility.conf", "--nofork",
                        "--print-address", nullptr};
  int out = -1;
  GError* error = nullptr;
  ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr, kChildOfTheTest,
                                       &endWithTheTest, nullptr, &busPid_, nullptr, &out, nullptr,
                                       &error))
      << error->message;
  std::string address;
  char c = 0;
  // This read is also the wait for the bus: it blocks until the daemon has printed its address
  // line. If the daemon ends without printing, the read returns 0 and the address stays empty,
  // which the assertion below reports.
  while (read(out, &c, 1) == 1 && c != '\n')
    address += c;
  close(out);
  ASSERT_FALSE(address.empty());
  // The last argument replaces an address already set, such as the desktop session's, so the
  // programs started later do not join that bus.
  setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
  // The registry, started here so that it finds the bus by the same address.
  const char* registry[] = {"/usr/libexec/at-spi2-registryd", nullptr};
  ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(registry), nullptr, kChildOfTheTest,
                            &endWithTheTest, nullptr, &registryPid_, &error))
      << error->message;
}

// The registry goes before the bus it is connected to. Both were spawned with
// G_SPAWN_DO_NOT_REAP_CHILD, so without the waitpid here they would stay behind as zombies.
void AccessibilityBus::TearDown() {
  for (int pid : {registryPid_, busPid_}) {
    // An id is still -1 when SetUp() stopped before that spawn, and kill(-1, ...) would signal
    // every process the user may signal.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      g_spawn_close_pid(pid);
    }
  }
}

Program::Program() : Program(Environment{}) {}

// All files the program reads at its start have to be written before start() at the end. The same
// folder serves later starts too, which is how preferences outlive a kill().
Program::Program(Environment environment)
    : keyring_(std::make_unique<KeyringSession>()), environment_(std::move(environment)) {
  nlohmann::ordered_json settings = DevCloud::installationJson(buildDir());
  for (const std::string& tester : environment_.testers)
    settings["testers"].push_back(tester);
  // start() takes an empty settings_ as "not prepared" and does nothing, so the path is kept here
  // before it is called.
  settings_ = config_.write("installation.json", settings.dump(2));
  nameDownloadsFolder(config_.path(), downloads());
  // The stub browser: the only application for web addresses.
  const std::filesystem::path browser =
      config_.write("data/stub-browser.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" +
                                                (config_ / "opened-urls.txt").string() + "'\n");
  // The desktop entry's Exec line runs the script directly, which needs the execute permission.
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  // It lies in data/applications because start() makes config_/data the XDG_DATA_HOME. The address
  // put in for %u arrives as the script's $1.
  config_.write("data/applications/orvanta-stub-browser.desktop",
                "[Desktop Entry]\nType=Application\nName=Stub browser\nExec=" + browser.string() +
                    " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
  // Found in config_ itself, which start() makes the XDG_CONFIG_HOME.
  config_.write("mimeapps.list",
                "[Default Applications]\nx-scheme-handler/http=orvanta-stub-browser.desktop\n"
                "x-scheme-handler/https=orvanta-stub-browser.desktop\n");
  start();
}

// The launcher begins with a copy of the test process's environment, AT_SPI_BUS_ADDRESS included;
// the calls below change only what a run has to fix.
void Program::start() {
  // process_ stays set when the program ends by itself, so a restart needs kill() first, also
  // after a crash; start() alone would return here.
  if (process_ != nullptr || settings_.empty())
    return;
  const std::filesystem::path program = buildDir() / "bin" / "orvanta";
  const char* argv[] = {program.c_str(), nullptr};
  GError* error = nullptr;
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE);
  g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", config_.path().c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (config_ / "data").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "ORVANTA_INSTALLATION_SETTINGS", settings_.c_str(), TRUE);
  // Empty has to mean removed: left alone, the value of the test process's own environment would
  // come through.
  if (environment_.lang.empty())
    g_subprocess_launcher_unsetenv(launcher, "LANG");
  else
    g_subprocess_launcher_setenv(launcher, "LANG", environment_.lang.c_str(), TRUE);
  if (environment_.gtkTheme.empty())
    g_subprocess_launcher_unsetenv(launcher, "GTK_THEME");
  else
    g_subprocess_launcher_setenv(launcher, "GTK_THEME", environment_.gtkTheme.c_str(), TRUE);
  if (!environment_.timeZone.empty())
    g_subprocess_launcher_setenv(launcher, "TZ", environment_.timeZone.c_str(), TRUE);
  if (environment_.assetsDir.empty())
    g_subprocess_launcher_unsetenv(launcher, "ORVANTA_ASSETS_DIR");
  else
    g_subprocess_launcher_setenv(launcher, "ORVANTA_ASSETS_DIR", environment_.assetsDir.c_str(),
                                 TRUE);
  // A critical is a fault even when the program lives on: it ends the program, and the test
  // with it, where it happens (its stack is in the core, its message in the test's log).
  g_subprocess_launcher_setenv(launcher, "G_DEBUG", "fatal-criticals", TRUE);
  if (!environment_.errorLog.empty()) {
    // Appended to: a program started again adds to what the first run wrote.
    const int log =
        open(environment_.errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // The launcher owns the descriptor from here on and closes it, so it must not be closed here
    // as well.
    if (log >= 0)
      g_subprocess_launcher_take_stderr_fd(launcher, log);
    else
      ADD_FAILURE() << "cannot write " << environment_.errorLog;
  }
  // Set after the variables above, so an entry here wins over them, LANG and G_DEBUG included. It
  // cannot bring back the three removed below.
  for (const auto& [name, value] : environment_.variables)
    g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  // For the language of messages these three take precedence over LANG, so one left from the
  // developer's session would override environment_.lang.
  g_subprocess_launcher_unsetenv(launcher, "LANGUAGE");
  g_subprocess_launcher_unsetenv(launcher, "LC_ALL");
  g_subprocess_launcher_unsetenv(launcher, "LC_MESSAGES");
  // After a failed spawn process_ is null and pid() gives -1, so a later wait fails at once and
  // does not hang.
  process_ = g_subprocess_launcher_spawnv(launcher, argv, &error);
  g_object_unref(launcher);
  if (!process_) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
  }
}

// Also the check on how the run went: a program that had already ended by itself is judged by that
// earlier end, since the signal then does nothing.
void Program::kill() {
  if (process_ == nullptr)
    return;
  g_subprocess_send_signal(process_, SIGKILL);
  // The ending can be queried only after the wait, which also reaps the process.
  g_subprocess_wait(process_, nullptr, nullptr);
  // Ended by this SIGKILL, or before it by itself: a crash, an abort on a critical.
  const bool killedHere =
      g_subprocess_get_if_signaled(process_) && g_subprocess_get_term_sig(process_) == SIGKILL;
  const bool exitedWell =
      g_subprocess_get_if_exited(process_) && g_subprocess_get_exit_status(process_) == 0;
  // Exit status 0 or SIGKILL passes; status 1 or a SIGTRAP fails the test. EXPECT and not ASSERT,
  // so that the lines below still run, and before them because howItEnded() reads process_.
  EXPECT_TRUE(killedHere || exitedWell) << howItEnded();
  g_object_unref(process_);
  process_ = nullptr;
}

// The body runs before the members are destroyed, so the program is gone before its keyring and
// its configuration folder are.
Program::~Program() {
  kill();
}

// The stub browser creates the file on its first call; until then the stream does not open and the
// list is empty.
std::vector<std::string> Program::openedUrls() const {
  std::vector<std::string> urls;
  std::ifstream file(config_ / "opened-urls.txt");
  for (std::string line; std::getline(file, line);)
    urls.push_back(line);
  return urls;
}

namespace {

// Blocks until the tool has ended; true only when it could be started and exited with status 0.
bool runTool(const std::vector<std::string>& args, std::string* out = nullptr) {
  // The pointers refer to the strings in args, which outlive this call. The cast only fits GLib's
  // signature.
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  gchar* standardOut = nullptr;
  gint status = 0;
  // Standard output is captured even when the caller does not want it, which keeps it out of the
  // test's log.
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                nullptr, &standardOut, nullptr, &status, nullptr);
  if (out && standardOut)
    *out = standardOut;
  g_free(standardOut);
  // status means something only when the spawn worked, hence ran is tested first.
  return ran && g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

bool Program::resizeWindow(int width, int height) const {
  std::string windows;
  if (!runTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid())}, &windows))
    return false;
  std::istringstream ids(windows);
  // True once one window was resized and the pointer placed on it. The tool call stands left of
  // the || so that it runs for every resized window, also after an earlier success. For 800 by 600
  // the pointer goes to 799, 300 within the window.
  bool resized = false;
  for (std::string id; std::getline(ids, id);) {
    if (id.empty() ||
        !runTool({"xdotool", "windowsize", id, std::to_string(width), std::to_string(height)}))
      continue;
    // The pointer is let go on the dragged edge: with no window manager the keyboard goes to the
    // window under the pointer, which a narrower window would otherwise no longer be.
    resized = runTool({"xdotool", "mousemove", "--window", id, std::to_string(width - 1),
                       std::to_string(height / 2)}) ||
              resized;
  }
  return resized;
}

// Empty in two cases, running and not started; callers that need to tell them apart look at pid()
// as well.
std::string Program::howItEnded() const {
  if (process_ == nullptr || g_subprocess_get_identifier(process_) != nullptr)
    return {};
  // A fatal critical stops the program with a trap or an abort, so for these two signals the text
  // points to the log.
  if (g_subprocess_get_if_signaled(process_)) {
    const int signal = g_subprocess_get_term_sig(process_);
    return "the program was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) +
           (signal == SIGTRAP || signal == SIGABRT ? "; a CRITICAL in its log is fatal" : "") + ")";
  }
  return "the program exited with status " + std::to_string(g_subprocess_get_exit_status(process_));
}

pid_t Program::pid() const {
  // No identifier once the process has ended.
  const char* id = process_ ? g_subprocess_get_identifier(process_) : nullptr;
  return id ? std::atoi(id) : -1;
}

namespace {

std::string focusOf(const AccessibleTree& tree) {
  const AccessibleTree::Node* node = tree.focused();
  return node != nullptr ? node->role + " \"" + node->name + "\"" : "nothing";
}

}  // namespace

bool Program::waitFor(const std::function<bool(const AccessibleTree&)>& done,
                      AccessibleTree::Scrolled scrolled, const char* file, int line) const {
  return waitUntil(done, std::nullopt, scrolled, file, line);
}

// Gives no caller position, so a failure because the program ended is reported at a line of this
// file.
bool Program::waitFor(const std::function<bool(const AccessibleTree&)>& done,
                      std::chrono::milliseconds timeout, AccessibleTree::Scrolled scrolled) const {
  return waitUntil(done, timeout, scrolled, nullptr, 0);
}

// The condition is tested at least once while the program runs, even with a timeout of zero.
bool Program::waitUntil(const std::function<bool(const AccessibleTree&)>& done,
                        std::optional<std::chrono::milliseconds> timeout,
                        AccessibleTree::Scrolled scrolled, const char* file, int line) const {
  const auto started = std::chrono::steady_clock::now();
  WaitNote note(file, line);
  for (;;) {
    // Handles the GLib events already queued, without blocking; otherwise nothing in this loop
    // itself would dispatch them during a long wait.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // Tested before the screen is read, because the screen is looked up by the process id.
    if (pid() < 0) {
      const std::string ended = howItEnded();
      ADD_FAILURE_AT(file != nullptr ? file : __FILE__, file != nullptr ? line : __LINE__)
          << (ended.empty() ? "the program is not running (it was not started)" : ended);
      return false;
    }
    const AccessibleTree tree = screen(scrolled);
    if (done(tree))
      return true;
    // Looked at after the condition, so a screen that fits on the last read still counts. The wait
    // can overrun its limit by one read and one sleep.
    if (timeout && std::chrono::steady_clock::now() - started >= *timeout)
      return false;
    if (note.due())
      note.say("the program's screen (the focus on " + focusOf(tree) + ")");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

std::optional<std::string> Program::waitForNotification(const std::string& prefix, const char* file,
                                                        int line) const {
  return takeNotification(prefix, std::nullopt, file, line);
}

std::optional<std::string> Program::waitForNotification(const std::string& prefix,
                                                        std::chrono::milliseconds timeout) const {
  return takeNotification(prefix, timeout, nullptr, 0);
}

std::optional<std::string> Program::takeNotification(
    const std::string& prefix, std::optional<std::chrono::milliseconds> timeout, const char* file,
    int line) const {
  const char* where = file != nullptr ? file : __FILE__;
  const int at = file != nullptr ? line : __LINE__;
  // Without a listener nothing would ever arrive, and a wait without a timeout would go on as long
  // as the program runs.
  if (!Notifications::listening()) {
    ADD_FAILURE_AT(where, at)
        << "no notification is heard: add the NotificationsEnvironment to the test";
    return std::nullopt;
  }
  // Kept: a notification shown just before the program ended is still taken.
  const pid_t id = pid();
  const auto started = std::chrono::steady_clock::now();
  WaitNote note(file, line);
  for (;;) {
    // Comes before the check that the program lives, so that a message shown just before the end
    // is returned and not reported as a failure.
    if (std::optional<std::string> text = Notifications::take(id, prefix))
      return text;
    if (pid() < 0) {
      const std::string ended = howItEnded();
      ADD_FAILURE_AT(where, at) << (ended.empty() ? "the program is not running" : ended);
      return std::nullopt;
    }
    if (timeout && std::chrono::steady_clock::now() - started >= *timeout)
      return std::nullopt;
    if (note.due())
      note.say("a notification starting with \"" + prefix + "\"" + notificationsHeard());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string Program::notificationsHeard() const {
  std::string out = "\nnotifications heard:";
  for (const std::string& text : Notifications::heard(pid()))
    out += "\n  " + text;
  return out;
}

// Each line begins with its line break, so the result can follow directly on a failure message.
std::string describe(const AccessibleTree& tree) {
  std::string out;
  for (const auto& node : tree.nodes())
    out += "\n  " + node.role + ": " + node.name;
  return out;
}

// The prefix is captured by value because the condition outlives this call. With nothing focused
// it is false; an empty prefix accepts any focused node.
std::function<bool(const AccessibleTree&)> focusOn(const std::string& namePrefix) {
  return [namePrefix](const AccessibleTree& t) {
    const AccessibleTree::Node* node = t.focused();
    return node && node->name.starts_with(namePrefix);
  };
}

// The mean of the pixels' weighted channels, taken from the stored values as they are.
double screenshotBrightness(const std::string& fileName) {
  const std::string path = artifactsDir() / fileName;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  if (!picture)
    return -1;
  const int width = gdk_pixbuf_get_width(picture);
  const int height = gdk_pixbuf_get_height(picture);
  const int channels = gdk_pixbuf_get_n_channels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  double sum = 0;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const guchar* p = pixels + row * stride + column * channels;
      // The weights add up to 1, so white gives 1 and black 0; a pure green pixel gives 0.7152.
      sum += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
    }
  }
  g_object_unref(picture);
  // The conversion makes the product a double, so a large picture cannot overflow an int.
  return sum / (double(width) * height);
}

bool saveWindowPicture(const Program& program, const std::filesystem::path& file, std::string& why,
                       const char* callerFile, int callerLine) {
  // Initialised once per test process; later calls reuse the first answer, also a failed one.
  static const bool gdkReady = gdk_init_check(nullptr, nullptr);
  if (!gdkReady) {
    why = "no display for the screenshot";
    return false;
  }
  // A page sliding in or a dialog fading in has ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  WaitNote note(callerFile, callerLine);
  // A window without extents, a failed capture and a flat frame all lead to another try; only the
  // program's end stops the loop without a picture.
  while (program.pid() > 0) {
    int x = 0, y = 0, width = 0, height = 0;
    if (program.screen().windowExtents(x, y, width, height)) {
      // Cut from the root window, so the picture holds whatever the display shows in that
      // rectangle, including anything lying over the program's window.
      GdkPixbuf* picture =
          gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
      if (picture && !isOneFlatColour(picture)) {
        // A failed write is final: the frame was good, and only the file is at fault.
        const bool saved = gdk_pixbuf_save(picture, file.c_str(), "png", nullptr, nullptr);
        g_object_unref(picture);
        if (!saved)
          why = "could not write " + file.string();
        return saved;
      }
      if (picture)
        g_object_unref(picture);
    }
    if (note.due())
      note.say("a drawn frame of the program's window (not one flat colour) for " +
               file.filename().string());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  why = "the program ended before its window showed a drawn frame: " + program.howItEnded();
  return false;
}

bool screenshot(const Program& program, const std::string& fileName, const char* file, int line) {
  const std::filesystem::path folder = artifactsDir();
  std::string why;
  const bool saved = saveWindowPicture(program, folder / fileName, why, file, line);
  EXPECT_TRUE(saved) << fileName << ": " << why;
  return saved;
}

// The focus is looked at before each press, so no key is sent when the wanted node already has it.
// If nothing ever gets the focus, the waits add up to about 60 * 2 s, two minutes.
bool tabTo(const Program& program, const std::function<bool(const AccessibleTree::Node&)>& wanted,
           TabDirection direction) {
  using keys::kShiftTab;
  using keys::kTab;
  for (int presses = 0; presses < 60; ++presses) {
    // Kept in a variable because focused points into it.
    AccessibleTree tree = program.screen();
    if (const AccessibleTree::Node* focused = tree.focused(); focused && wanted(*focused))
      return true;
    // The key is not addressed to a program: it goes to whichever window has the keyboard.
    AccessibleTree::pressKey(direction == TabDirection::forwards ? kTab : kShiftTab);
    // Limited: a window that lost the keyboard focuses nothing, and then 60 presses end the try.
    program.waitFor([](const AccessibleTree& t) { return t.focused() != nullptr; },
                    std::chrono::seconds(2));
  }
  return false;
}

std::function<bool(const AccessibleTree::Node&)> named(const std::string& prefix) {
  return [prefix](const AccessibleTree::Node& node) { return node.name.starts_with(prefix); };
}

std::function<bool(const AccessibleTree::Node&)> role(const std::string& wanted) {
  return [wanted](const AccessibleTree::Node& node) { return node.role == wanted; };
}

std::function<bool(const AccessibleTree&)> shows(const std::string& name) {
  return [name](const AccessibleTree& t) { return t.has(name); };
}

// Fills in the sign-in form and presses its main button.
namespace {

// The first match in the tree's order wins, so a prefix shared by several buttons picks the
// earliest. rfind with position 0 looks only at the beginning of the name.
const AccessibleTree::Node* buttonStartingWith(const AccessibleTree& tree,
                                               const std::string& prefix) {
  for (const auto& node : tree.nodes())
    if (node.role == "push button" && node.name.rfind(prefix, 0) == 0)
      return &node;
  return nullptr;
}

}  // namespace

// The wait does not hand out the tree it saw, so the screen is read again. A button that vanished
// in between gives false, not a press on an outdated node.
bool pressButtonStartingWith(const Program& program, const std::string& prefix, const char* file,
                             int line) {
  const bool shown = program.waitFor(
      [&](const AccessibleTree& t) { return buttonStartingWith(t, prefix) != nullptr; },
      AccessibleTree::Scrolled::leftOut, file, line);
  if (!shown)
    return false;
  AccessibleTree tree = program.screen();
  const AccessibleTree::Node* button = buttonStartingWith(tree, prefix);
  return button && AccessibleTree::press(*button);
}

// A failed ASSERT returns only from this function; a caller that must not go on checks for a fatal
// failure itself.
void openGenome(const Program& program, const std::string& custID) {
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(pressButtonStartingWith(program, "Accounts")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows(custID))) << describe(program.screen());
  AccessibleTree list = program.screen();
  const AccessibleTree::Node* row = nullptr;
  // The role is compared too, because the same text can stand in a node that is no table cell.
  // With several equal cells the last one is taken.
  for (const auto& node : list.nodes())
    if (node.name == custID && node.role == "table cell")
      row = &node;
  ASSERT_NE(row, nullptr) << describe(list);
  ASSERT_TRUE(AccessibleTree::activate(*row));
}

// As in openGenome, a failed ASSERT leaves only this function. Success means the button was
// pressed, not that the sign-in went through, so the caller waits for the next screen.
void signIn(const Program& program, const std::string& email, const std::string& password) {
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Sign In") != nullptr;
  })) << describe(program.screen());
  AccessibleTree tree = program.screen();
  auto fields = tree.all("text");
  auto passwords = tree.all("password text");
  // The fields are told apart by role alone, so exactly one of each has to be there; this also
  // makes the [0] below valid.
  ASSERT_EQ(fields.size(), 1u) << describe(tree);
  ASSERT_EQ(passwords.size(), 1u) << describe(tree);
  ASSERT_TRUE(AccessibleTree::setText(*fields[0], email));
  ASSERT_TRUE(AccessibleTree::setText(*passwords[0], password));
  ASSERT_TRUE(AccessibleTree::press(*tree.find("push button", "Sign In")));
}

}  // namespace ov::testing
