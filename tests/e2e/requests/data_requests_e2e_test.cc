// The real program against the dev cloud, read and driven over the accessibility bus: a genome not
// yet imputed asks for imputation from a locked tile and follows the job; a login with an
// authenticator app prepares an imputed-data download and opens it in the (stub) browser.
#include <glib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cloud/auth/auth_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/random.h"
#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using namespace testing::keys;

using namespace std::chrono_literals;
using json::Json;
using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using testing::shows;
using testing::signIn;

constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

// A picture of the whole display, for the notes; a failure here fails nothing.
void shot(const std::string& name) {
  const std::string target = testing::artifactsDir() / name;
  // "x:root" makes ImageMagick's convert read the root window of the display. The list must end in
  // null, and the flag below looks the program up in PATH. A picture counts only if the spawn
  // worked, the exit status is 0 and the file exists.
  const char* argv[] = {"convert", "x:root", target.c_str(), nullptr};
  int status = -1;
  if (g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                   nullptr, nullptr, nullptr, &status, nullptr) &&
      status == 0 && std::filesystem::exists(target))
    std::cout << "screenshot " << target << "\n";
}

// The requests of a genome on the dev cloud, newest first.
Json requestsOf(http::Client& http, const std::string& custID, const std::string& type) {
  return testing::devCloudControl(http, http::Method::Get,
                                  "/report-requests?custID=" + custID + "&reportType=" + type);
}

void forget(http::Client& http, const Json& requests) {
  for (const Json& r : requests)
    testing::devCloudControl(
        http, http::Method::Delete,
        "/report-requests?report_custID=" + r["report_custID"].get<std::string>());
}

// Unpacks in one call into a fixed 64 KiB buffer. Anything other than a complete gzip stream that
// fits gives an empty string: with 70,000 bytes of content the buffer is full at 65,536, inflate()
// does not report Z_STREAM_END, and the result is "".
std::string gunzip(const std::string& bytes) {
  z_stream stream{};
  // 16 added to MAX_WBITS, which is 15, tells zlib to expect a gzip header and trailer rather than
  // its own format.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
    return {};
  std::string out(64 * 1024, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

// Requests left by an earlier run are deleted before the program starts, so that the screen opens
// with "Request Imputation" and the count of one below can hold.
TEST(DataRequestsE2eTest, LockedTileLeadsToAnImputationRequestThatIsFollowed) {
  http::Client http;
  forget(http, requestsOf(http, kChipGenome, "imputation"));
  Program program;
  signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  ASSERT_NO_FATAL_FAILURE(testing::openGenome(program, kChipGenome));
  // The histamine panel needs imputed data: its tile is locked and says so.
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Histamine Panel"))
      << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Impute Your Genome"))) << describe(program.screen());
  AccessibleTree idle = program.screen();
  EXPECT_TRUE(idle.has("Genome Imputation")) << describe(idle);
  const AccessibleTree::Node* request = idle.find("push button", "Request Imputation");
  ASSERT_NE(request, nullptr) << describe(idle);
  for (const auto& node : idle.nodes()) {
    if (node.role == "push button") {
      EXPECT_FALSE(node.name.empty()) << describe(idle);
    }
  }
  shot("e2e_imputation_idle.png");

  // By keyboard: the button has the focus; Return requests.
  ASSERT_TRUE(AccessibleTree::focus(*request));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("Imputation Requested"))) << describe(program.screen());
  EXPECT_FALSE(program.screen().find("push button", "Request Imputation"));
  shot("e2e_imputation_requested.png");
  Json created = requestsOf(http, kChipGenome, "imputation");
  // One press, one request. Its key is needed next and cannot be put together here, because
  // "imputation_", the genome and "_" are only its start; it is read from the cloud instead.
  ASSERT_EQ(created.size(), 1u) << created.dump();
  const std::string key = created[0]["report_custID"].get<std::string>();
  EXPECT_EQ(key.rfind(std::string("imputation_") + kChipGenome + "_", 0), 0u) << key;

  // The job ends; the look-up five seconds after the request shows why.
  testing::devCloudControl(http, http::Method::Post, "/report-requests/advance",
                           {{"report_custID", key},
                            {"status", "ineligible"},
                            {"last_error", "The chip's call rate is below 97%."}});
  // Nothing is pressed between the change of status and this wait: the program has to look the
  // request up by itself.
  ASSERT_TRUE(program.waitFor(shows("Imputation Not Possible"))) << describe(program.screen());
  EXPECT_TRUE(program.screen().has("Reason: The chip's call rate is below 97%."));
  shot("e2e_imputation_ineligible.png");
  forget(http, requestsOf(http, kChipGenome, "imputation"));
}

// Login and genome are both new in each run, so no earlier requests need to be cleared. The login
// is prepared through a client of the test's own before the program starts.
TEST(DataRequestsE2eTest, AuthenticatorLoginPreparesAndOpensItsImputedDataDownload) {
  http::Client http;
  const std::string email = testing::DevCloud::uniqueEmail("program-download");
  const std::string password = "Fresh#Pass2026";
  secure_store::SecureStore keyring;
  async::SystemClock clock;
  std::unique_ptr<cloud::AuthClient> auth = testing::DevCloud::authClient(http, keyring, clock);
  // The order is fixed: the mailed code confirms the login, only a signed-in login can set up an
  // authenticator, and a code made from the shared secret has to be accepted before the
  // authenticator is made the preferred second step.
  run(auth->signUp(email, password, email));
  run(auth->confirmSignUp(email, testing::DevCloud::lastCode(http, email)));
  run(auth->signIn(email, password));
  const cloud::TotpSetupDetails setup = run(auth->setUpTotp());
  run(auth->verifyTotpSetup(testing::oathtoolTotp(setup.sharedSecret)));
  run(auth->updateMfaPreference(std::nullopt, cloud::MfaPreferenceChange::preferred));
  run(auth->signOut());
  // A genome of its own: chip data, imputed.
  const std::string custID = crypto::uuidV4();
  // The same custID appears in both parts, which ties the details to the account. The extra inner
  // braces make each part an array of one object, and "imputed" marks the genome as having the
  // data that the download is about.
  testing::devCloudControl(
      http, http::Method::Post, "/accounts/link",
      {{"email", email},
       {"account_data",
        {{{"custID", custID},
          {"account_type", "Microarray"},
          {"gender", "female"},
          {"creationTime", "2026-03-04T10:00:00.000Z"}}}},
       {"details", {{{"custID", custID}, {"account_type", "Microarray"}, {"imputed", true}}}}});

  Program program;
  signIn(program, email, password);
  // The button marks the second step; reading the fields before it is there could catch the first
  // step's screen.
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Verify code") != nullptr;
  })) << describe(program.screen());
  {
    AccessibleTree codeStep = program.screen();
    auto fields = codeStep.all("text");
    // The e-mail and the code: a password field has the role "password text" and is not counted
    // here. The code is worked out just before it is entered, because it is valid only for a short
    // time.
    ASSERT_EQ(fields.size(), 2u) << describe(codeStep);
    ASSERT_TRUE(AccessibleTree::setText(*fields[1], testing::oathtoolTotp(setup.sharedSecret)));
    ASSERT_TRUE(AccessibleTree::press(*codeStep.find("push button", "Verify code")));
  }
  ASSERT_NO_FATAL_FAILURE(testing::openGenome(program, custID));
  // Two-factor sign-in is on: the raw data downloads are open.
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Get My Raw Imputed Data"))
      << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Start Imputed Data Download"))) << describe(program.screen());
  shot("e2e_download_idle.png");
  {
    AccessibleTree idle = program.screen();
    const AccessibleTree::Node* initiate = idle.find("push button", "Initiate Download");
    ASSERT_NE(initiate, nullptr) << describe(idle);
    ASSERT_TRUE(AccessibleTree::focus(*initiate));
    ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  }
  ASSERT_TRUE(program.waitFor(shows("Download Status: Pending"))) << describe(program.screen());
  shot("e2e_download_pending.png");
  Json created = requestsOf(http, custID, "imputed_data_download");
  ASSERT_EQ(created.size(), 1u) << created.dump();
  const std::string key = created[0]["report_custID"].get<std::string>();
  testing::devCloudControl(http, http::Method::Post, "/report-requests/advance",
                           {{"report_custID", key}, {"status", "completed"}});
  ASSERT_TRUE(program.waitFor(shows("Download Ready"))) << describe(program.screen());
  EXPECT_TRUE(
      program.screen().has("Your imputed data is ready to download. The download link "
                           "expires 7 days after it was issued."));
  shot("e2e_download_ready.png");
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Download Imputed Data"));
  // The stub browser starts in its own time, so the press is followed by a wait until an address
  // has been recorded.
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree&) { return !program.openedUrls().empty(); }))
      << describe(program.screen());

  // The address the browser got downloads the demo file.
  const std::string url = program.openedUrls().front();
  // Asked again, because `created` was read before the request was completed. The address is kept
  // in the request's baseTableS3Key and must reach the browser unchanged.
  const std::string prepared =
      requestsOf(http, custID, "imputed_data_download")[0]["baseTableS3Key"].get<std::string>();
  EXPECT_EQ(url, prepared);
  // Fetched by the test's client with nothing but the address, as a browser without the program's
  // session would do it.
  const http::Response file = run(http.send(http::Request::get(url)));
  ASSERT_EQ(file.status, 200);
  const std::string text = gunzip(file.body);
  EXPECT_EQ(text.rfind("# Orvanta dev cloud demo download.", 0), 0u) << text;
  forget(http, requestsOf(http, custID, "imputed_data_download"));
}

}  // namespace
}  // namespace ov
