#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/gallery/gallery_index.h"
#include "tests/e2e/gallery/wording.h"
#include "tests/e2e/support/accessible_tree.h"
#include "tests/e2e/support/program.h"

namespace ov::gallery {

using testing::AccessibleTree;
using testing::Program;

class Walker;

// Something on the screen, found by role (empty: any) and by its English name, which the walker
// reads in the program's language; a name that only starts with the text counts unless exact.
struct Mark {
  std::string role;
  std::string name;
  bool exact = false;
};

// One step of the way from a screen to the next; false, saying why, when it could not be taken.
using Step = std::function<bool(Walker&, std::string& why)>;

struct Screen {
  std::string id;     // file-name stem
  std::string title;  // what a person calls it
  // The screen it is reached from; empty: the first screen of a freshly started program.
  std::string parent;
  // The login the program is signed in with on the way (every screen of one chain has the same).
  std::string login;
  std::vector<Step> steps;
  // Shows once the screen is there (all of them); gone: a mark that must have left the screen.
  std::vector<Mark> shows;
  std::vector<Mark> gone;
  // Push buttons of this screen are opened as screens of their own (a hub's tiles).
  bool tiles = false;
  // Widths this screen is pictured at besides the walk's own (a narrow window).
  std::vector<int> alsoAt;
  // How long it may take to show; empty: as long as the program runs. A limit is for a screen that
  // may not come at all (a tile may open an outside page instead).
  std::optional<std::chrono::seconds> patience;
};

struct Login {
  std::string email;
  std::string password;
};

// Walks the real program from screen to screen and writes a picture of each, at each width.
class Walker {
 public:
  struct Options {
    std::filesystem::path folder;
    std::string theme = "light";
    std::string language = "en";
    // Every screen is pictured at these, in this order; the walk goes at the widest.
    std::vector<int> widths = {1280, 700};
    int height = 800;
    // Buttons of a hub that other screens of the walk open already.
    std::vector<std::string> knownTiles;
    // Where the program records each style that does not parse (ORVANTA_CSS_FAILURES); empty:
    // not looked at.
    std::filesystem::path cssFailures;
    // Where the program's audit module (see audit_module.cc) takes its requests; empty: the
    // screens are not audited.
    std::filesystem::path auditFolder;
    // The program's environment besides its language and theme.
    Program::Environment environment;
    // Off: the screens are walked, not pictured.
    bool pictures = true;
    // Runs each part of the walk that reads or drives the program over the accessibility bus (a
    // look at the screen, a step, a key) and gives back whether it held, with its message;
    // unset: in this process, which then stays connected to that bus for the whole walk.
    std::function<bool(const std::function<bool(std::string&)>&, std::string&)> runPart;
    // The longest any one wait of the walk lasts, for a walk run by hand (a screen that never
    // comes is then recorded as such); empty: as long as the program runs, which a test's time
    // limit ends.
    std::optional<std::chrono::seconds> patience;
  };
  Walker(Options options, Wording wording, std::map<std::string, Login> logins);
  ~Walker();

  // Goes to the screen and takes its pictures; every outcome is written to the manifest. The
  // push buttons of a screen with tiles come back as new screens.
  std::vector<Screen> visit(const Screen& screen, const std::vector<const Screen*>& chain);

  const Program& program() const { return *program_; }
  // Pictures or screens not captured so far.
  int missing() const { return missing_; }
  // Layout audit findings so far, one a screen, width and look.
  int findings() const { return findings_; }
  const Wording& wording() const { return wording_; }
  const Login* login(const std::string& name) const;

  bool matches(const AccessibleTree::Node& node, const Mark& mark) const;
  const AccessibleTree::Node* find(const AccessibleTree& tree, const Mark& mark) const;
  // Waits for the mark (also scrolled out of view) as long as the program runs, naming the
  // caller's line on stderr now and then; false when the program ended first.
  bool waitFor(const Mark& mark, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) const;
  // Waits until the screen shows; with a limit, false once it has passed first.
  bool showing(const Screen& screen, std::optional<std::chrono::seconds> limit,
               const char* file = __builtin_FILE(), int line = __builtin_LINE()) const;
  // Waits until the screen's content no longer changes and nothing says it is loading; false
  // when it still was after a while.
  bool settle() const;

 private:
  int walkWidth() const;
  bool part(const std::function<bool(std::string&)>& run, std::string& out) const;
  // No limit: as long as the program runs, noted at the file and line.
  bool waitUntil(const std::function<bool(const AccessibleTree&)>& done,
                 std::optional<std::chrono::seconds> limit, const char* file, int line,
                 AccessibleTree::Scrolled scrolled = AccessibleTree::Scrolled::included) const;
  bool reach(const std::vector<const Screen*>& chain, std::string& why);
  bool back(const Screen& to);
  void restart(const std::string& login);
  std::vector<Screen> tilesOf(const Screen& hub);
  void record(const Screen& screen, int width, const std::string& file, const std::string& why);
  // Styles that failed to parse on the way to the screen or on it count as screens not captured.
  void recordCssFailures(const Screen& screen);
  // The layout audit of the program's windows as drawn now, the main one meant to be `width`
  // wide: one finding a line.
  std::vector<std::string> audit(int width);
  void writeTree(const Screen& screen) const;

  Options options_;
  Wording wording_;
  std::map<std::string, Login> logins_;
  std::unique_ptr<Program> program_;
  std::string programLogin_;
  std::vector<const Screen*> stack_;
  std::vector<std::string> tileTitles_;
  int missing_ = 0;  // tiles already opened from another hub
  std::size_t cssFailuresSeen_ = 0;
  int findings_ = 0;
};

// Steps.
Step press(Mark mark);
Step activateCell(std::string name);
Step pressKey(unsigned keysym);
Step typeInFirstField(std::string text);
Step typeInto(Mark field, std::string text);
Step waitUntilShown(Mark mark);
Step signInAs(std::string login);

}  // namespace ov::gallery
