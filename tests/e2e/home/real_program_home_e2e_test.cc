// The real program's home screen against the dev cloud, read and driven over the accessibility
// bus: the remote status banner, and a login whose data is still being linked.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "cloud/auth/auth_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using testing::shows;
using testing::signIn;

// Each test prepares the dev cloud over HTTP first and starts the program only afterwards, so the
// first screens already reflect that state. The program is then observed through accessibility
// snapshots: waitFor polls a condition, screen() takes a tree, and press acts on a node found in
// it. Nothing in the test reaches into the program's own objects, so visible texts and button
// names are the whole contract. Snapshots do not follow later changes, so a new one is taken after
// each transition.
TEST(RealProgramHomeE2eTest, DemoLoginSeesTheStatusBannerOfTheRemoteRow) {
  http::Client http;
  const std::string text = "Planned maintenance " + testing::DevCloud::uniqueEmail("banner");
  // The row is declared before the program, so it is in place at start-up and, by reverse
  // destruction order, outlives it. The message has a space at each end, while the check below
  // looks for the bare text.
  testing::AppConfigRow banner(http, {{"id", "status_banner"},
                                      {"platform", "all"},
                                      {"minVersion", "0.0.0"},
                                      {"forceUpdate", false},
                                      {"message", " " + text + " "}});
  Program program;
  signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  EXPECT_TRUE(program.waitFor(shows(text))) << describe(program.screen());
}

TEST(RealProgramHomeE2eTest, LinkingNoticeTurnsIntoTheGenomeListOnceLinked) {
  http::Client http;
  const std::string email = testing::DevCloud::uniqueEmail("program-linking");
  const std::string password = "Fresh#Pass2026";
  {
    // This client exists only to create the login and is gone before the program starts. The
    // keyring and clock are declared ahead of it because it is built on them and must be destroyed
    // first.
    secure_store::SecureStore keyring;
    async::SystemClock clock;
    std::unique_ptr<cloud::AuthClient> auth = testing::DevCloud::authClient(http, keyring, clock);
    async::runUntilComplete(auth->signUp(email, password, email));
    async::runUntilComplete(auth->confirmSignUp(email, testing::DevCloud::lastCode(http, email)));
  }
  // The login's Account exists but cannot be read by it yet.
  testing::devCloudControl(http, http::Method::Post, "/accounts/link",
                           {{"email", email}, {"linked", false}});

  Program program;
  signIn(program, email, password);
  const std::string linking = "We found your DNA data: connecting it to your login";
  ASSERT_TRUE(program.waitFor(shows(linking))) << describe(program.screen());

  // "program-linking" has 15 characters, so offset 16 skips the tag and one separator and takes 8
  // characters of the unique part. With "0002" they fill the 12-character last group of a
  // UUID-shaped id. Changing the tag means changing the offset.
  const std::string custID = "e2e00000-0000-4000-8000-" + email.substr(16, 8) + "0002";
  testing::devCloudControl(
      http, http::Method::Post, "/accounts/link",
      {{"email", email},
       {"account_data",
        {{{"custID", custID},
          {"account_type", "Microarray"},
          {"gender", "male"},
          {"creationTime", "2026-03-04T10:00:00.000Z"}}}},
       {"details", {{{"custID", custID}, {"account_type", "Microarray"}, {"imputed", false}}}}});
  // The notice's own action, as a person would press it instead of waiting for the poll.
  AccessibleTree notice = program.screen();
  // The node pointer comes from the snapshot, which therefore stays in a named variable until the
  // press is done.
  const AccessibleTree::Node* checkAgain = notice.find("push button", "Check again");
  ASSERT_NE(checkAgain, nullptr) << describe(notice);
  ASSERT_TRUE(AccessibleTree::press(*checkAgain));
  // Both halves matter: the notice's absence alone would also hold on a screen that is still being
  // rebuilt.
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
    return !t.has(linking) && t.has("Ask a question");
  })) << describe(program.screen());

  AccessibleTree home = program.screen();
  const AccessibleTree::Node* accounts = home.find("push button", "Accounts");
  ASSERT_NE(accounts, nullptr) << describe(home);
  ASSERT_TRUE(AccessibleTree::press(*accounts));
  EXPECT_TRUE(program.waitFor(shows(custID))) << describe(program.screen());
}

}  // namespace
}  // namespace ov
