/*
 * Drives the program through its accessible tree. For a visit, reach compares the wanted chain
 * with stack_, the screens now open, goes back to the last shared one and runs the remaining
 * steps; visit then waits for quiet, takes and audits a picture per width and records the outcome.
 * The stack must mirror what the program really shows, so a failed visit drops the program and the
 * next one starts anew. Looks at the program go through part, which lets a caller's hook run them,
 * and their results come back as a bool and a string.
 */
#include "tests/e2e/gallery/walker.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/e2e/gallery/audit_signal.h"
#include "tests/e2e/gallery/widths.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/screen_steps.h"
#include "tests/e2e/support/wait_note.h"

namespace ov::gallery {

using namespace std::chrono_literals;
using Node = AccessibleTree::Node;
constexpr auto kScrolled = AccessibleTree::Scrolled::included;
// Between names handed back by a part: a character no name has.
constexpr char kSeparator = '\x1f';

namespace {

// For the reason given when a screen does not show, for example: push button "New Post", no more
// "Jump to Z".
std::string describeMarks(const Screen& screen) {
  std::string out;
  for (const Mark& mark : screen.shows)
    out += (out.empty() ? "" : ", ") + (mark.role.empty() ? "" : mark.role + " ") + "\"" +
           mark.name + "\"";
  for (const Mark& mark : screen.gone)
    out += (out.empty() ? "" : ", ") + std::string("no more \"") + mark.name + "\"";
  return out;
}

// "Panel, locked" gives "Panel". Without a comma find returns npos, and substr then keeps the
// whole name.
std::string titleOf(const std::string& name) {
  return name.substr(0, name.find(','));
}

}  // namespace

Walker::Walker(Options options, Wording wording, std::map<std::string, Login> logins)
    : options_(std::move(options)), wording_(std::move(wording)), logins_(std::move(logins)) {
  // Stored in each wording a tile can have, because tilesOf compares them with names read from the
  // running program.
  for (const std::string& tile : options_.knownTiles) {
    for (const std::string& name : wording_.variants(tile))
      tileTitles_.push_back(name);
  }
}

Walker::~Walker() = default;

const Login* Walker::login(const std::string& name) const {
  const auto found = logins_.find(name);
  return found == logins_.end() ? nullptr : &found->second;
}

// The role must agree first, then one of the wordings has to fit, as the whole name or as its
// start. A mark without a role has a second chance through testing::holds, even when it is marked
// exact.
bool Walker::matches(const Node& node, const Mark& mark) const {
  if (!mark.role.empty() && node.role != mark.role)
    return false;
  for (const std::string& name : wording_.variants(mark.name)) {
    if (mark.exact ? node.name == name : node.name.starts_with(name))
      return true;
    if (mark.role.empty() && testing::holds(node, name))
      return true;
  }
  return false;
}

// The first match in tree order wins. The pointer refers into the tree, so it must not outlive it.
const Node* Walker::find(const AccessibleTree& tree, const Mark& mark) const {
  for (const Node& node : tree.nodes()) {
    if (matches(node, mark))
      return &node;
  }
  return nullptr;
}

// The function may be run by the hook, so callers take nothing from it but the bool and the
// string. Parts can nest: reach runs a step as a part, and the step's waitFor starts parts of its
// own.
bool Walker::part(const std::function<bool(std::string&)>& run, std::string& out) const {
  return options_.runPart ? options_.runPart(run, out) : run(out);
}

// A limit given by the caller wins over the walk's patience. With neither, the wait lasts as long
// as the program runs, and a note tells from time to time what is being waited for.
bool Walker::waitUntil(const std::function<bool(const AccessibleTree&)>& done,
                       std::optional<std::chrono::seconds> limit, const char* file, int line,
                       AccessibleTree::Scrolled scrolled) const {
  if (!limit)
    limit = options_.patience;
  if (!options_.runPart) {
    return limit ? program_->waitFor(done, *limit, scrolled)
                 : program_->waitFor(done, scrolled, file, line);
  }
  // One look a part: between looks nothing of the walk reads the program.
  const auto started = std::chrono::steady_clock::now();
  testing::WaitNote note(limit ? nullptr : file, line);
  // The look comes before the limit is tested, so a running program is looked at once even with a
  // limit of zero. A program that has ended stops the loop and yields false.
  while (program_->pid() > 0) {
    std::string focus;
    if (part(
            [&](std::string& focused) {
              const AccessibleTree tree = program_->screen(scrolled);
              if (done(tree))
                return true;
              const Node* node = tree.focused();
              focused = node != nullptr ? node->role + " \"" + node->name + "\"" : "nothing";
              return false;
            },
            focus))
      return true;
    if (limit && std::chrono::steady_clock::now() - started >= *limit)
      return false;
    if (note.due())
      note.say("the program's screen (the focus on " + focus + ")");
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

bool Walker::waitFor(const Mark& mark, const char* file, int line) const {
  return waitUntil([&](const AccessibleTree& t) { return find(t, mark) != nullptr; }, std::nullopt,
                   file, line);
}

// Both lists are judged on one tree, so a half-changed screen cannot satisfy them in turn. When
// both are empty, the first look already succeeds.
bool Walker::showing(const Screen& screen, std::optional<std::chrono::seconds> limit,
                     const char* file, int line) const {
  return waitUntil(
      [&](const AccessibleTree& t) {
        for (const Mark& mark : screen.shows) {
          if (find(t, mark) == nullptr)
            return false;
        }
        for (const Mark& mark : screen.gone) {
          if (find(t, mark) != nullptr)
            return false;
        }
        return true;
      },
      limit, file, line);
}

// Quiet means three looks in a row equal to the one before and free of a loading text. With a tree
// that is not empty the first look differs from the empty start, so at least four looks, or 1.2 s
// of pauses, are needed. After 12 s it gives up with false.
bool Walker::settle() const {
  const std::vector<std::string> loading = wording_.variants("Loading");
  const auto until = std::chrono::steady_clock::now() + 12s;
  std::string last;
  int unchanged = 0;
  while (unchanged < 3 && std::chrono::steady_clock::now() < until) {
    std::string now;
    const bool quiet = part(
        [&](std::string& seen) {
          bool busy = false;
          const AccessibleTree tree = program_->screen();
          for (const Node& node : tree.nodes()) {
            seen += node.role + ":" + node.name + "\n";
            for (const std::string& name : loading)
              busy = busy || node.name.starts_with(name);
          }
          return !busy;
        },
        now);
    // One change, or one loading text, throws away the count gathered so far.
    unchanged = (now == last && quiet) ? unchanged + 1 : 0;
    last = std::move(now);
    std::this_thread::sleep_for(300ms);
  }
  return unchanged >= 3;
}

// The widest width asked for, so {700, 1280} walks at 1280. Steps run at this width, and the
// narrower ones are set just for pictures.
int Walker::walkWidth() const {
  return options_.widths.empty() ? 1280 : std::ranges::max(options_.widths);
}

// The old program is destroyed before the new one starts, and the stack is emptied because none of
// its screens are open any more. The login is merely noted here; signing in is a step of the home
// screen.
void Walker::restart(const std::string& login) {
  program_.reset();
  stack_.clear();
  Program::Environment environment = options_.environment;
  environment.lang = options_.language == "de" ? "de_DE.UTF-8" : "en_US.UTF-8";
  if (options_.theme == "dark")
    environment.gtkTheme = "Adwaita:dark";
  program_ = std::make_unique<Program>(environment);
  programLogin_ = login;
  // The window can be resized only once it exists, so this waits until it reports its extents.
  waitUntil(
      [](const AccessibleTree& t) {
        int x = 0, y = 0, width = 0, height = 0;
        return t.windowExtents(x, y, width, height);
      },
      std::nullopt, __FILE__, __LINE__, AccessibleTree::Scrolled::leftOut);
  program_->resizeWindow(walkWidth(), options_.height);
}

// Takes up to 4 s after each of two Escapes and 5 s after Back. Success is judged by the marks of
// the screen to return to, not by the key or the press having worked.
bool Walker::back(const Screen& to) {
  std::string ignored;
  for (int presses = 0; presses < 2; ++presses) {
    part(
        [&](std::string&) {
          // The key press names no window, so the program has to be in front to receive it.
          testing::toFront(*program_);
          return AccessibleTree::pressKey(testing::keys::kEscape);
        },
        ignored);
    // Limited: an Escape that does not lead back is followed by another, then by Back.
    if (showing(to, 4s))
      return true;
  }
  // A page that Escape does not close: its Back button.
  return part(
             [&](std::string&) {
               const AccessibleTree tree = program_->screen();
               const Node* button = find(tree, Mark{"push button", "Back", true});
               return button != nullptr && AccessibleTree::press(*button);
             },
             ignored) &&
         showing(to, 5s);
}

bool Walker::reach(const std::vector<const Screen*>& chain, std::string& why) {
  const std::string& login = chain.front()->login;
  if (!program_ || programLogin_ != login || program_->pid() < 0)
    restart(login);
  // Compares addresses, not ids. With sign-in, home, profile and two-factor open and
  // upload-options wanted, two are shared: two-factor and profile are closed, then upload-options
  // is opened from home.
  std::size_t common = 0;
  while (common < stack_.size() && common < chain.size() && stack_[common] == chain[common])
    ++common;
  while (stack_.size() > common) {
    // With nothing shared there is no screen to return to. Otherwise common is at least 1 and the
    // stack is longer, so the entry below the top exists.
    if (common == 0 || !back(*stack_[stack_.size() - 2])) {
      restart(login);
      break;
    }
    stack_.pop_back();
  }
  // Starts behind what is already open; after a restart the stack is empty and the whole chain is
  // walked. A screen is pushed only once its marks agree, which keeps the stack true to the
  // program.
  for (std::size_t i = stack_.size(); i < chain.size(); ++i) {
    const Screen& next = *chain[i];
    for (const Step& step : next.steps) {
      if (!part([&](std::string& failed) { return step(*this, failed); }, why)) {
        why = "on the way to " + next.title + ": " + why;
        return false;
      }
    }
    if (!showing(next, next.patience)) {
      // A screen without shows, such as a tile, has no text to name, so the reason speaks of the
      // press instead.
      why = next.shows.empty()
                ? "pressing it opened no screen of the program (an outside link, "
                  "or a control that opens nothing)"
                : next.title + " did not show (waited for " + describeMarks(next) + ")";
      return false;
    }
    stack_.push_back(&next);
  }
  return true;
}

std::vector<Screen> Walker::visit(const Screen& screen, const std::vector<const Screen*>& chain) {
  std::string why;
  if (!reach(chain, why)) {
    // Has to come before the program is dropped, since it reads the tree of the running program.
    writeTree(screen);
    record(screen, 0, "", why);
    recordCssFailures(screen);
    // Where the program stands is unknown: the next screen starts it again.
    program_.reset();
    return {};
  }
  // A screen that keeps loading is taken as it is, and said so.
  const std::string note = settle() ? "" : "still loading or changing after 12 s";
  // With pictures turned off no width is left, so the screen is still reached, settled and
  // searched for tiles, but no picture or audit is made.
  std::vector<int> widths = widthsFor(options_.widths, screen.alsoAt);
  if (!options_.pictures)
    widths.clear();
  for (const int width : widths) {
    if (program_->resizeWindow(width, options_.height))
      std::this_thread::sleep_for(800ms);
    const std::string file = screen.id + "-" + options_.theme + "-" + options_.language + "-" +
                             std::to_string(width) + ".png";
    std::string error;
    if (!part(
            [&](std::string& failed) {
              return testing::saveWindowPicture(*program_, options_.folder / file, failed);
            },
            error)) {
      // A failed picture is recorded under its width, and the remaining widths are still tried.
      record(screen, width, "", error);
      continue;
    }
    std::string found;
    for (const std::string& line : audit(width)) {
      std::printf("%s %s %s %d: layout audit: %s\n", screen.id.c_str(), options_.theme.c_str(),
                  options_.language.c_str(), width, line.c_str());
      found += (found.empty() ? "Layout audit: " : " · ") + line;
      ++findings_;
    }
    // Both remarks can apply: a late screen with two findings reads "still loading or changing
    // after 12 s; Layout audit: first · second".
    record(screen, width, file, note + (note.empty() || found.empty() ? "" : "; ") + found);
  }
  // Puts the window back to the walking width, so that the search for tiles and the steps of the
  // next screen do not meet a narrow layout.
  program_->resizeWindow(walkWidth(), options_.height);
  recordCssFailures(screen);
  return screen.tiles ? tilesOf(screen) : std::vector<Screen>{};
}

// Turns the hub's buttons into screens of their own. Titles taken are remembered for the whole
// walk, so a tile seen on one hub is not walked again from another.
std::vector<Screen> Walker::tilesOf(const Screen& hub) {
  static const std::vector<std::string> kNotTiles = {"Back",    "Profile", "Close",
                                                     "Dismiss", "Menu",    "Copy Orvanta ID"};
  // The names of the shown push buttons.
  std::string buttons;
  part(
      [&](std::string& names) {
        const AccessibleTree tree = program_->screen(kScrolled);
        for (const Node& node : tree.nodes()) {
          if (node.role == "push button" && !node.name.empty())
            names += node.name + kSeparator;
        }
        return true;
      },
      buttons);
  std::vector<Screen> tiles;
  std::set<std::string> here;
  int position = 0;
  std::istringstream names(buttons);
  for (std::string name; std::getline(names, name, kSeparator);) {
    const Node node{"push button", name, nullptr};
    // Counts skipped buttons too, so the number is the button's place on the hub and ids can have
    // gaps: the third named button of hub-chip gives "hub-chip-tile03".
    ++position;
    bool skipped = false;
    for (const std::string& other : kNotTiles)
      skipped = skipped || matches(node, Mark{"push button", other, true});
    // Every locked tile asks for the same thing: one of them is enough.
    const bool locked = matches(node, Mark{"", "locked", false});
    // Locked tiles share one title, so after the first of them the check below rejects the others.
    const std::string title = locked ? "locked" : titleOf(node.name);
    if (skipped || here.contains(title) ||
        std::find(tileTitles_.begin(), tileTitles_.end(), title) != tileTitles_.end())
      continue;
    here.insert(title);
    tileTitles_.push_back(title);
    const Mark tile{"push button", node.name, true};
    const std::string number = (position < 10 ? "0" : "") + std::to_string(position);
    // What a tile opens is not known beforehand, so arrival means that its own button is gone. The
    // 15 s replace the walk's patience, because a tile may open nothing here.
    tiles.push_back(Screen{
        .id = hub.id + "-tile" + number,
        .title = titleOf(node.name) + (locked ? ", locked" : "") + " (from " + hub.title + ")",
        .parent = hub.id,
        .login = hub.login,
        .steps = {press(tile)},
        .shows = {},
        .gone = {tile},
        .patience = 15s});
  }
  return tiles;
}

// An empty file name counts as missing, whether a picture, a whole screen or a style failed; width
// 0 stands for no particular width and prints as "-".
void Walker::record(const Screen& screen, int width, const std::string& file,
                    const std::string& why) {
  missing_ += file.empty() ? 1 : 0;
  appendToManifest(options_.folder, Shot{screen.id, screen.title, options_.theme, options_.language,
                                         width, file, why});
  std::printf("%s %s %s %s: %s\n", screen.id.c_str(), options_.theme.c_str(),
              options_.language.c_str(), width > 0 ? std::to_string(width).c_str() : "-",
              file.empty() ? ("not captured: " + why).c_str() : (file + " " + why).c_str());
  // Makes the line appear at once even when the output goes to a file or a pipe.
  std::fflush(stdout);
}

// The file is read from its start each time and lines counted before are passed over. With 5 seen
// and 7 present, the last two are reported, under the screen just visited. A file that cannot be
// opened leaves the count as it was.
void Walker::recordCssFailures(const Screen& screen) {
  if (options_.cssFailures.empty())
    return;
  std::ifstream in(options_.cssFailures);
  std::size_t number = 0;
  std::set<std::string> reported;  // a style given to many widgets fails as often
  for (std::string line; std::getline(in, line); ++number) {
    if (number >= cssFailuresSeen_ && reported.insert(line).second)
      record(screen, 0, "", "a style did not parse: " + line);
  }
  cssFailuresSeen_ = std::max(cssFailuresSeen_, number);
}

// Asks the running program by signal and reads its answer from a file. An empty answer means no
// findings; a failure to answer is returned as a finding itself.
std::vector<std::string> Walker::audit(int width) {
  if (options_.auditFolder.empty())
    return {};
  const std::filesystem::path findings = options_.auditFolder / "findings";
  // An answer left from the previous width would end the wait below at once and be read as this
  // one's.
  std::filesystem::remove(findings);
  // The temporary stream closes at the end of the statement, so the width is in the file before
  // the signal goes out.
  std::ofstream(options_.auditFolder / "width") << width;
  // The pid is tested first because kill takes a negative number as a process group.
  if (program_->pid() < 0 || ::kill(program_->pid(), kAuditSignal) != 0)
    return {"the program was not there to audit"};
  // The program answers as long as it runs (or the walk's patience lasts).
  const auto started = std::chrono::steady_clock::now();
  testing::WaitNote note(__FILE__, __LINE__);
  while (!std::filesystem::exists(findings) && program_->pid() > 0) {
    if (options_.patience && std::chrono::steady_clock::now() - started >= *options_.patience)
      return {"the program wrote no audit within " + std::to_string(options_.patience->count()) +
              " s"};
    if (note.due())
      note.say("the program's layout audit at " + std::to_string(width) + " px");
    std::this_thread::sleep_for(100ms);
  }
  // The loop also ends when the program does, and then there may be no file to open; how the
  // program ended becomes the finding.
  std::ifstream in(findings);
  if (!in)
    return {"the program wrote no audit: " + program_->howItEnded()};
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

void Walker::writeTree(const Screen& screen) const {
  if (!program_ || program_->pid() < 0)
    return;
  std::string shown;
  part(
      [&](std::string& out) {
        out = testing::describe(program_->screen(kScrolled));
        return true;
      },
      shown);
  std::ofstream(options_.folder /
                (screen.id + "-" + options_.theme + "-" + options_.language + ".txt"))
      << "What the screen showed when " << screen.title << " was not reached:" << shown << "\n";
}

// The mark is copied into the closure, which runs after the caller's Mark is gone. The tree is
// read afresh after the wait, as waiting hands back no node. Table cells are activated, other
// controls pressed.
Step press(Mark mark) {
  return [mark](Walker& walker, std::string& why) {
    if (!walker.waitFor(mark)) {
      why = "no " + mark.role + " \"" + mark.name + "\" showed";
      return false;
    }
    const AccessibleTree tree = walker.program().screen(kScrolled);
    const Node* node = walker.find(tree, mark);
    const bool done =
        node != nullptr && (node->role == "table cell" ? AccessibleTree::activate(*node)
                                                       : AccessibleTree::press(*node));
    if (!done)
      why = "could not press \"" + mark.name + "\"";
    return done;
  };
}

Step activateCell(std::string name) {
  return press(Mark{"table cell", std::move(name), true});
}

Step pressKey(unsigned keysym) {
  return [keysym](Walker& walker, std::string& why) {
    testing::toFront(walker.program());
    if (!AccessibleTree::pressKey(keysym)) {
      why = "could not press a key";
      return false;
    }
    return true;
  };
}

Step typeInFirstField(std::string text) {
  return typeInto(Mark{"text", "", false}, std::move(text));
}

// The typed text goes to whatever has the focus, so the field is focused first, and nothing is
// typed if that fails.
Step typeInto(Mark field, std::string text) {
  return [field, text](Walker& walker, std::string& why) {
    if (!walker.waitFor(field)) {
      why = "no text field \"" + field.name + "\" showed";
      return false;
    }
    const AccessibleTree tree = walker.program().screen(kScrolled);
    const Node* node = walker.find(tree, field);
    if (node == nullptr || !AccessibleTree::focus(*node) || !AccessibleTree::typeText(text)) {
      why = "could not type \"" + text + "\"";
      return false;
    }
    return true;
  };
}

Step waitUntilShown(Mark mark) {
  return [mark](Walker& walker, std::string& why) {
    if (walker.waitFor(mark))
      return true;
    why = "\"" + mark.name + "\" did not show";
    return false;
  };
}

Step signInAs(std::string login) {
  return [login](Walker& walker, std::string& why) {
    const Login* account = walker.login(login);
    const Mark signIn{"push button", "Sign In", true};
    if (account == nullptr || !walker.waitFor(signIn)) {
      why = "the sign-in form did not show";
      return false;
    }
    // One tree serves the fields and the button, and it has to outlive the pointers taken from it.
    const AccessibleTree tree = walker.program().screen();
    const auto fields = tree.all("text");
    const auto passwords = tree.all("password text");
    const Node* button = walker.find(tree, signIn);
    // The order of the conditions is the order of the work: email, password, then the press. The
    // first failure stops the rest, so a half-filled form is not sent.
    if (fields.empty() || passwords.empty() || button == nullptr ||
        !AccessibleTree::setText(*fields.front(), account->email) ||
        !AccessibleTree::setText(*passwords.front(), account->password) ||
        !AccessibleTree::press(*button)) {
      why = "could not fill in the sign-in form";
      return false;
    }
    return true;
  };
}

}  // namespace ov::gallery
