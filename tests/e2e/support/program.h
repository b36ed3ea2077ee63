#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/accessible_tree.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"

typedef struct _GSubprocess GSubprocess;
typedef struct _GdkPixbuf GdkPixbuf;

namespace ov::testing {

// A private accessibility bus (and its registry) for this test process and the programs it
// starts, found through AT_SPI_BUS_ADDRESS.
class AccessibilityBus : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  int busPid_ = -1;
  int registryPid_ = -1;
};

// One run of the real program (bin/orvanta of the build) with a keyring and preferences of its
// own, so it starts signed out, English as the system language, and the installation settings of
// the build pointed at this test run's dev cloud; ended with the object. Its default browser is a
// stub that only writes down the addresses it was given.
class Program {
 public:
  // What the desktop session hands the program.
  struct Environment {
    std::string lang = "en_US.UTF-8";  // empty: no LANG at all
    std::string gtkTheme;              // GTK_THEME, e.g. "Adwaita:dark"; empty: unset
    std::string timeZone;              // TZ, e.g. "Asia/Kolkata"; empty: as the test runs
    // Logins added to the installation's testers (who may open the group chat).
    std::vector<std::string> testers;
    // The installation's assets (ORVANTA_ASSETS_DIR); empty: the build's.
    std::filesystem::path assetsDir;
    // The file the program's error output is appended to; empty: the test's own.
    std::filesystem::path errorLog;
    // Further variables the program is started with.
    std::map<std::string, std::string> variables;
  };

  Program();
  explicit Program(Environment environment);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // -1 once the program has ended.
  pid_t pid() const;
  // How the program ended (a signal, an exit status); empty while it runs. It runs with
  // G_DEBUG=fatal-criticals: a CRITICAL ends it, and the test fails (kill() and the destructor
  // check how it ended).
  std::string howItEnded() const;
  // Ends the program at once, as a crash or a power cut would (no clean-up runs).
  void kill();
  // Starts the program again with the same keyring, preferences and settings.
  void start();
  AccessibleTree screen(
      AccessibleTree::Scrolled scrolled = AccessibleTree::Scrolled::leftOut) const {
    return AccessibleTree::of(pid(), scrolled);
  }

  // The program's Downloads folder (saved PDFs go there), empty when it starts.
  std::filesystem::path downloads() const { return config_ / "Downloads"; }

  // The addresses the program handed to its default browser, in order.
  std::vector<std::string> openedUrls() const;

  // Resizes the program's window through the X server, as a user dragging its edge would, and
  // leaves the pointer on that edge; false when the program has no window shown.
  bool resizeWindow(int width, int height) const;

  // Waits for a notification of the program (a snack bar, a refusal) whose text starts with the
  // prefix, heard since the last one taken, and gives its whole text. Heard as it is shown, it is
  // found even when it is gone before the test looks. It waits as long as the program runs, however
  // long a busy machine takes, naming its caller's line on stderr every async::kWaitNoteAfter;
  // empty, with a test failure, once the program has ended.
  std::optional<std::string> waitForNotification(const std::string& prefix,
                                                 const char* file = __builtin_FILE(),
                                                 int line = __builtin_LINE()) const;
  // As above, but empty once `timeout` has passed first: for a test of what does not come.
  std::optional<std::string> waitForNotification(const std::string& prefix,
                                                 std::chrono::milliseconds timeout) const;
  // The notifications heard and not taken yet, for failure messages.
  std::string notificationsHeard() const;

  // Reads the program's screen until done holds for it, as long as the program runs (see
  // waitForNotification); false, with a test failure, once it has ended.
  bool waitFor(const std::function<bool(const AccessibleTree&)>& done,
               AccessibleTree::Scrolled scrolled = AccessibleTree::Scrolled::leftOut,
               const char* file = __builtin_FILE(), int line = __builtin_LINE()) const;
  // As above, but false once `timeout` has passed first: for a test of what does not happen, or a
  // step tried again when it did not take.
  bool waitFor(const std::function<bool(const AccessibleTree&)>& done,
               std::chrono::milliseconds timeout,
               AccessibleTree::Scrolled scrolled = AccessibleTree::Scrolled::leftOut) const;

 private:
  // No timeout: as long as the program runs, noted at the file and line.
  bool waitUntil(const std::function<bool(const AccessibleTree&)>& done,
                 std::optional<std::chrono::milliseconds> timeout,
                 AccessibleTree::Scrolled scrolled, const char* file, int line) const;
  std::optional<std::string> takeNotification(const std::string& prefix,
                                              std::optional<std::chrono::milliseconds> timeout,
                                              const char* file, int line) const;

  std::unique_ptr<KeyringSession> keyring_;
  TempDir config_;
  std::string settings_;
  Environment environment_;
  GSubprocess* process_ = nullptr;
};

// Whether every pixel of the picture has the first pixel's colour.
bool isOneFlatColour(GdkPixbuf* picture);
// Every shown node, one per line, for failure messages.
std::string describe(const AccessibleTree& tree);
// A condition for waitFor: the focused node's name starts with the text.
std::function<bool(const AccessibleTree&)> focusOn(const std::string& namePrefix);
// Presses Tab (Shift+Tab when backwards) until the focused node is the wanted one; false after
// 60 presses.
enum class TabDirection { forwards, backwards };
bool tabTo(const Program& program, const std::function<bool(const AccessibleTree::Node&)>& wanted,
           TabDirection direction = TabDirection::forwards);
// Conditions for tabTo: the node's name starts with the text; the node has the role.
std::function<bool(const AccessibleTree::Node&)> named(const std::string& prefix);
std::function<bool(const AccessibleTree::Node&)> role(const std::string& wanted);
// A condition for waitFor: something on the screen has that name.
std::function<bool(const AccessibleTree&)> shows(const std::string& name);
// The program's window as the display shows it, written as a PNG to the file once the window has
// drawn a frame that is more than one flat colour, waited for as long as the program runs (noted
// as Program::waitFor does); false, saying why, when it ended first or the file was not written.
bool saveWindowPicture(const Program& program, const std::filesystem::path& file, std::string& why,
                       const char* callerFile = __builtin_FILE(),
                       int callerLine = __builtin_LINE());
// The program's window as the display shows it, written as a PNG into the test artifacts once
// the window has drawn a frame that is more than one flat colour; false (and a test failure
// message) when the program ended first.
bool screenshot(const Program& program, const std::string& fileName,
                const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Mean brightness 0..1 of a screenshot written into the test artifacts; -1 when unreadable.
double screenshotBrightness(const std::string& fileName);
// Waits for a push button whose name starts with the text and presses it; false when the program
// ended first or the press failed.
bool pressButtonStartingWith(const Program& program, const std::string& prefix,
                             const char* file = __builtin_FILE(), int line = __builtin_LINE());
// From the signed-in home: Accounts, then the genome's row, which opens its hub.
void openGenome(const Program& program, const std::string& custID);
// Fills in the sign-in form and presses its main button.
void signIn(const Program& program, const std::string& email, const std::string& password);

}  // namespace ov::testing
