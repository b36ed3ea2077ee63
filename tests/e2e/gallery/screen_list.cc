/*
 * Describes the walk as data: a screen names its parent by id, carries the steps that lead on from
 * that parent and the marks that prove it has been reached. Walker compares the marks through its
 * wording, so the names are written here once and not per language. The steps are closures, built
 * while the list is made and run later against the live program. Order matters: neighbours that
 * share parents let the walker go back a few pages, while a chain that starts under another login
 * makes it start the program afresh.
 */
#include "tests/e2e/gallery/screen_list.h"

#include <chrono>

#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"

namespace ov::gallery {

namespace {

// Matched as whole cell names in the genome list, so they must equal what its cells show. The
// imputed one is also part of the report id that pdf-preview completes.
constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";
constexpr const char* kWgsGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";
constexpr const char* kTesterGenome = "5d6e7f80-9a1b-4c2d-8e3f-4a5b6c7d8e04";
constexpr const char* kTesterWgsGenome = "7e8f9a0b-1c2d-4e3f-8a4b-5c6d7e8f9a05";

// Matched from the start of the name, so "Orvanta Reports, " finds the category's button whatever
// follows the comma. Where a longer name could be taken by mistake, a screen spells out a Mark
// with exact set instead.
Mark button(std::string name) {
  return Mark{"push button", std::move(name), false};
}
// The empty role makes Walker::matches skip the role test and also accept a node for which
// testing::holds finds the words, so a label, a heading or a paragraph will do.
Mark text(std::string name) {
  return Mark{"", std::move(name), false};
}

// A screen opened by pressing the button on its parent.
Screen opened(std::string id, std::string title, std::string parent, std::string login,
              std::string by, std::vector<Mark> shows) {
  // Covers the plain case of one press. Callers needing alsoAt, gone or other steps change
  // s.back() right after adding the result. With an empty shows list they must set gone, or the
  // screen would count as reached at the first look.
  return Screen{.id = std::move(id),
                .title = std::move(title),
                .parent = std::move(parent),
                .login = std::move(login),
                .steps = {press(button(std::move(by)))},
                .shows = std::move(shows)};
}

// A login's home, its genome list and hubs, and the screens they open.
void addSignedIn(std::list<Screen>& screens, const std::string& login, const std::string& prefix,
                 const std::string& root) {
  // The prefix keeps ids apart between logins: "" gives "home" and "tester-" gives "tester-home".
  // The root must be a screen showing the sign-in form, since signInAs waits for its button.
  screens.push_back(Screen{.id = prefix + "home",
                           .title = "Home (" + login + ")",
                           .parent = root,
                           .login = login,
                           .steps = {signInAs(login)},
                           .shows = {text("Orvanta Dashboard"), button("Accounts")}});
}

// The dev cloud finishes a report the program asked for (as its job would, hours later).
Step completeReport(std::string reportCustId) {
  // The id is captured by value because the step runs long after this function has returned. The
  // step does not touch the program, so the list has to wait for the pending status before it and
  // press Refresh Report after it.
  return [reportCustId](Walker&, std::string& why) {
    http::Request request =
        http::Request::post(testing::DevCloud::control("/report-requests/advance"));
    request.setJson({{"report_custID", reportCustId}, {"status", "completed"}});
    // From here on http names both this client and the namespace. That compiles because lookup of
    // a name before :: ignores variables, so http::Response still means the type.
    http::Client http;
    try {
      // Blocks the walk until the answer is there, so the next step cannot run before the cloud
      // has replied.
      const http::Response response = async::runUntilComplete(http.send(std::move(request)));
      if (response.ok())
        return true;
      // A refusal carries the response body as its reason; an exception carries its own text
      // below. Both fall through to the same return false.
      why = "the dev cloud did not complete " + reportCustId + ": " + response.body;
    } catch (const std::exception& e) {
      why = "the dev cloud did not complete " + reportCustId + ": " + e.what();
    }
    return false;
  };
}

// Focuses a control as a screen reader can, which scrolls it into view.
Step focusOn(Mark mark) {
  // Waiting only tells that the mark was there, so the tree is read again to get a node to act on.
  // The node points into that tree, which must stay alive until the focus call is done.
  return [mark](Walker& walker, std::string& why) {
    if (!walker.waitFor(mark)) {
      why = "no " + mark.role + " \"" + mark.name + "\" showed";
      return false;
    }
    const AccessibleTree tree = walker.program().screen(AccessibleTree::Scrolled::included);
    const AccessibleTree::Node* node = walker.find(tree, mark);
    // The node can be null although the wait succeeded, when the screen changed between the two
    // looks.
    if (node != nullptr && AccessibleTree::focus(*node))
      return true;
    why = "could not focus \"" + mark.name + "\"";
    return false;
  };
}

}  // namespace

// The keys are what Screen::login and signInAs use. A name missing here makes Walker::login return
// null, and the sign-in step then fails.
std::map<std::string, Login> seededLogins() {
  return {{"demo", {"demo@orvanta.test", "OrvantaDemo#2026"}},
          {"tester", {"tester@orvanta.example", "OrvantaTester#2026"}},
          {"admin", {"admin@orvanta.test", "OrvantaAdmin#2026"}}};
}

// Compared with a tile's title, the part of its name before a comma. A button that is just pressed
// on the way to a deeper screen, such as Depression Panel, is not listed, so a hub may still yield
// it as a tile of its own.
std::vector<std::string> listedTiles() {
  return {"Ask About Your Reports", "WGS True Detox & Dosevia (PGx) Panel"};
}

// A list and not a vector, because the walker keeps pointers to screens while tiles are being
// inserted among them.
std::list<Screen> galleryScreens() {
  std::list<Screen> s;
  const std::string demo = "demo";
  // Before signing in.
  s.push_back(Screen{.id = "sign-in",
                     .title = "Sign in",
                     .login = demo,
                     .shows = {Mark{"push button", "Sign In", true}}});
  // The sign-in screen above has neither parent nor steps: it is what a freshly started program
  // shows, so the chains of this login begin there.
  s.push_back(opened("sign-up", "Sign up", "sign-in", demo,
                     "Don't have an account or never used the app? Sign Up",
                     {button("Create Account")}));
  s.push_back(opened("forgot-password", "Forgot password", "sign-in", demo, "Forgot password?",
                     {text("Reset your password")}));

  // The demo login.
  addSignedIn(s, demo, "", "sign-in");
  // The exact cell proves that the rows have loaded, not just that the page has opened, and the
  // hubs below are opened from such cells.
  s.push_back(opened("genome-list", "Genome list", "home", demo, "Accounts",
                     {Mark{"table cell", kChipGenome, true}}));
  // The tile passed in is the sign that the hub's buttons have arrived. Setting tiles then makes
  // the walker collect the hub's other buttons as screens, so the picture and the collecting both
  // wait for it.
  const auto hub = [&](std::string id, std::string title, const char* genome, std::string tile) {
    s.push_back(Screen{.id = std::move(id),
                       .title = std::move(title),
                       .parent = "genome-list",
                       .login = demo,
                       .steps = {activateCell(genome)},
                       .shows = {button(std::move(tile))},
                       .tiles = true});
  };
  hub("hub-chip", "Genome hub (chip genome)", kChipGenome, "Omnivex Nutrition Report");
  // Walked after the tiles found on hub-chip, which are put directly behind their hub. The walker
  // then returns from the last tile to the hub and presses this button.
  s.push_back(opened("report-chat-terms", "Report chat: terms", "hub-chip", demo,
                     "Ask About Your Reports", {text("Before you chat about your reports")}));
  // The terms are accepted in the order a person must follow: the box first, then the button.
  s.push_back(Screen{.id = "report-chat",
                     .title = "Report chat",
                     .parent = "report-chat-terms",
                     .login = demo,
                     .steps = {press(Mark{"check box", "I have read and accept these terms"}),
                               press(button("Agree and continue"))},
                     .shows = {text("Ask anything about your reports")}});
  // The question is typed into the chat left open by the previous entry. "Helpful" is awaited
  // rather than words of the answer, so the check does not depend on what the answer says.
  s.push_back(
      Screen{.id = "report-chat-answer",
             .title = "Report chat: a cited answer, its conversation selected",
             .parent = "report-chat",
             .login = demo,
             .steps = {typeInto(Mark{"text", "Ask about your results…"}, "What about sertraline?"),
                       press(button("Send"))},
             .shows = {Mark{"", "Helpful"}},
             .alsoAt = {360}});
  hub("hub-imputed", "Genome hub (imputed genome)", kImputedGenome, "Explore Your Genome");
  hub("hub-wgs", "Genome hub (whole genome)", kWgsGenome, "WGS True Detox & Dosevia (PGx) Panel");
  // Starts a run of nested screens. Selecting pgx-drug-suggestions alone still opens eight:
  // sign-in, home, genome-list, hub-wgs, pgx-wizard, pgx-alerts, pgx-drug and itself.
  s.push_back(opened("pgx-wizard", "PGx wizard", "hub-wgs", demo,
                     "WGS True Detox & Dosevia (PGx) Panel",
                     {text("What would you like to explore?")}));
  // The button's name goes on after "Alerts. ", and the prefix match leaves that remainder open.
  s.push_back(opened("pgx-alerts", "PGx wizard: alerts", "pgx-wizard", demo, "Alerts. ",
                     {text("What are you concerned about?")}));
  s.push_back(opened("pgx-drug", "PGx wizard: check a drug", "pgx-alerts", demo,
                     "Check a Specific Drug. ", {text("Search for a drug to check alerts:")}));
  s.push_back(Screen{.id = "pgx-drug-suggestions",
                     .title = "PGx wizard: drug suggestions",
                     .parent = "pgx-drug",
                     .login = demo,
                     .steps = {typeInFirstField("War")},
                     .shows = {text("Warfarin")}});
  // Hangs on the hub, with the panel opened as its first step. The focus comes last because it
  // scrolls the chart into the window, and the picture shows just what is in view.
  s.push_back(Screen{.id = "treatment-map",
                     .title = "Depression panel: by medication, the treatment map",
                     .parent = "hub-chip",
                     .login = demo,
                     .steps = {press(button("Depression Panel")),
                               press(Mark{"toggle button", "By medication", true}),
                               focusOn(Mark{"chart", "Treatment map"})},
                     .shows = {text("Treatment map")},
                     .alsoAt = {360}});
  // A report asked for and finished meanwhile, its PDF named and previewed.
  s.push_back(Screen{
      .id = "pdf-preview",
      .title = "Pinnacor panel: PDF preview",
      .parent = "hub-imputed",
      .login = demo,
      .steps = {press(button("Pinnacor Panel")), press(button("Create my Pinnacor Panel")),
                waitUntilShown(text("Report Status: pending")),
                completeReport(std::string("pinnacor_") + kImputedGenome),
                press(button("Refresh Report")), press(button("Generate Pinnacor PDF Report")),
                press(button("Generate PDF"))},
      .shows = {text("Pinnacor PDF Preview"), button("Save PDF")},
      .alsoAt = {360}});
  s.push_back(opened("profile", "Profile", "home", demo, "Profile",
                     {Mark{"label", "demo@orvanta.test", true}}));
  // Applies to the entry added just before, so it has to stay directly behind that push_back.
  s.back().alsoAt = {360};
  // Both marks must be present in the same look, so the page is not pictured before its code image
  // is there.
  s.push_back(opened("two-factor", "Two-factor set-up", "profile", demo,
                     "Enable multi-factor authentication",
                     {Mark{"image", "Scan this QR code"}, button("Copy secret")}));
  s.push_back(opened("upload-options", "Upload DNA data", "home", demo, "Upload DNA Data",
                     {text("Upload a WGS file from this computer")}));
  s.push_back(opened("wgs-upload", "WGS upload", "upload-options", demo,
                     "Upload a WGS file from this computer", {text("Upload WGS File")}));
  // "Jump to Z" belongs to this front page. It proves arrival here, and its disappearance proves
  // that the next screen has replaced it.
  s.push_back(opened("almanix", "Almanix", "home", demo, "Almanix", {text("Jump to Z")}));
  // The wait between typing and pressing gives the suggestions time to load. The exact name keeps
  // longer entries that begin with the same word from being opened.
  s.push_back(Screen{
      .id = "almanix-entry",
      .title = "Almanix entry",
      .parent = "almanix",
      .login = demo,
      // The suggestion row opened as a screen reader opens it, by its action.
      .steps = {typeInFirstField("magnes"), waitUntilShown(Mark{"list item", "Magnesium", true}),
                press(Mark{"list item", "Magnesium", true})},
      .gone = {text("Jump to Z")}});
  s.push_back(opened("forums", "Forums", "home", demo, "Forums", {button("Orvanta Reports, ")}));
  s.push_back(opened("forum-category", "Forum category", "forums", demo, "Orvanta Reports, ",
                     {button("New Post")}));
  s.push_back(opened("forum-editor", "Forum post editor", "forum-category", demo, "New Post",
                     {button("Preview")}));
  // No text is expected of the post itself. The lines after it make the category's New Post button
  // going away the sign of arrival.
  s.push_back(opened("forum-post", "Forum post", "forum-category", demo,
                     "How do you read the MTHFR section", {}));
  s.back().gone = {button("New Post")};
  s.back().alsoAt = {360};

  // The tester login: group chat, its profile's chat cards, the watch link, the forum terms.
  const std::string tester = "tester";
  // The form is the same as for the first login, but it needs its own root: the walker reads the
  // login from the first screen of a chain and restarts the program when it differs.
  s.push_back(Screen{.id = "tester-sign-in",
                     .title = "Sign in (tester)",
                     .login = tester,
                     .shows = {Mark{"push button", "Sign In", true}}});
  addSignedIn(s, tester, "tester-", "tester-sign-in");
  s.push_back(opened("chat-policy", "Group chat: policy", "tester-home", tester, "Chat",
                     {text("Chat Policy Agreement")}));
  // Replaces the prefix press made by opened(), which would also accept a longer name beginning
  // with "Chat".
  s.back().steps = {press(Mark{"push button", "Chat", true})};
  s.push_back(Screen{.id = "chat-groups",
                     .title = "Group chat: groups",
                     .parent = "chat-policy",
                     .login = tester,
                     .steps = {press(Mark{"check box", "I confirm that I am 13 years of age"}),
                               press(Mark{"check box", "I accept the terms and conditions"}),
                               press(button("Accept and Continue"))},
                     .shows = {text("All Chat Groups")}});
  s.push_back(opened("chat-room", "Group chat: room", "chat-groups", tester, "Introductions",
                     {text("Type a message...")}));
  // A sibling of the room above, so the walker first returns to the group list and then presses
  // this group.
  s.push_back(opened("chat-room-supplements", "Group chat: room with mentions and supplements",
                     "chat-groups", tester, "Nutrition & Supplements",
                     {button("Supplement magnesium")}));
  s.push_back(opened("tester-profile", "Profile (tester)", "tester-home", tester, "Profile",
                     {Mark{"label", "tester@orvanta.example", true}}));
  s.push_back(opened("chat-profile", "Chat profile", "tester-profile", tester, "Chat Profile",
                     {text("Username (recommended)")}));
  s.push_back(opened("notification-settings", "Notification settings", "tester-profile", tester,
                     "Notification Settings", {text("Enable Quiet Hours")}));
  s.push_back(opened("watch-link", "Watch link", "tester-home", tester, "Garmin Watch",
                     {text("Which DNA should your watch use?")}));
  s.push_back(opened("forum-terms", "Forum terms", "tester-home", tester, "Forums",
                     {text("Forum Terms of Use")}));
  s.push_back(opened("tester-genome-list", "Genome list (tester)", "tester-home", tester,
                     "Accounts", {Mark{"table cell", kTesterGenome, true}}));
  // Written out because the hub helper above fixes the parent and the login to those of the first
  // account.
  s.push_back(Screen{.id = "hub-tester",
                     .title = "Genome hub (tester's chip genome)",
                     .parent = "tester-genome-list",
                     .login = tester,
                     .steps = {activateCell(kTesterGenome)},
                     .shows = {button("Critical Genetics Basic v2")},
                     .tiles = true});
  // Leaves tiles unset, so its buttons are not collected; the hormone panel below is opened by
  // name.
  s.push_back(Screen{.id = "hub-tester-wgs",
                     .title = "Genome hub (tester's whole genome)",
                     .parent = "tester-genome-list",
                     .login = tester,
                     .steps = {activateCell(kTesterWgsGenome)},
                     .shows = {button("Hormone Panel")}});
  s.push_back(
      opened("hormone", "Hormone panel: summary", "hub-tester-wgs", tester, "Hormone Panel", {}));
  // A button of the hub, so its absence shows that the hub has been left.
  s.back().gone = {button("Copy Orvanta ID")};
  s.back().alsoAt = {360};

  // The administrator: the moderation dashboard and its forum queue.
  const std::string admin = "admin";
  s.push_back(Screen{.id = "admin-sign-in",
                     .title = "Sign in (administrator)",
                     .login = admin,
                     .shows = {Mark{"push button", "Sign In", true}}});
  addSignedIn(s, admin, "admin-", "admin-sign-in");
  // The heading is one that the home screen waits for, so its absence means another page has taken
  // over.
  s.push_back(Screen{.id = "moderation",
                     .title = "Moderation dashboard",
                     .parent = "admin-home",
                     .login = admin,
                     .steps = {press(button("Moderation Dashboard"))},
                     .gone = {text("Orvanta Dashboard")}});
  // The heading is already gone on the parent, so a successful press is enough to count as
  // arrival, and the walker's settling before the picture covers the loading of the queue.
  s.push_back(Screen{.id = "moderation-forum",
                     .title = "Moderation dashboard: forum queue",
                     .parent = "moderation",
                     .login = admin,
                     .steps = {press(Mark{"push button", "Forum", true})},
                     .gone = {text("Orvanta Dashboard")},
                     .alsoAt = {360}});
  return s;
}

}  // namespace ov::gallery
