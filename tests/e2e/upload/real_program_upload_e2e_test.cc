// The real program uploads a samtools BAM to the dev cloud, is killed mid-upload, and finishes the
// upload after a restart through the home screen's resume offer; read and driven over the
// accessibility bus as a screen reader and a keyboard would.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cloud/auth/auth_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"
#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"

namespace ov {
namespace {

using namespace testing::keys;

using namespace std::chrono_literals;
using testing::AccessibleTree;
using testing::describe;
using testing::named;
using testing::Program;
using testing::screenshot;
using testing::shows;
using testing::signIn;
using testing::tabTo;

constexpr std::int64_t kSize = 64 * 1024 * 1024;

// A BAM of unmapped reads written by samtools without compression, at least 64 MiB.
std::filesystem::path samtoolsBam(const testing::TempDir& dir) {
  const std::filesystem::path sam = dir / "sample.sam";
  {
    std::ofstream out(sam);
    out << "@HD\tVN:1.6\tSO:unsorted\n";
    std::mt19937 random(37);
    const char bases[] = "ACGT";
    std::string seq(150, 'A');
    const std::string qual(150, 'I');
    // About 280 bytes of BAM per read.
    for (int i = 0; i < 250000; ++i) {
      for (char& c : seq)
        c = bases[random() % 4];
      out << "r" << i << "\t4\t*\t0\t0\t*\t*\t0\t0\t" << seq << '\t' << qual << '\n';
    }
  }
  const std::filesystem::path bam = dir / "sample.bam";
  const std::string level = "level=0";
  const char* argv[] = {"samtools",    "view", "-b",        "--no-PG",   "--output-fmt-option",
                        level.c_str(), "-o",   bam.c_str(), sam.c_str(), nullptr};
  GError* error = nullptr;
  gint status = 0;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                    nullptr, nullptr, nullptr, &status, &error)) {
    ADD_FAILURE() << "samtools: " << error->message;
    g_error_free(error);
    return {};
  }
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "samtools failed";
  std::filesystem::remove(sam);
  return bam;
}

std::string md5Of(const std::filesystem::path& path) {
  crypto::Hasher md5(crypto::Hasher::Algorithm::md5);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    md5.update(crypto::ByteView(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                static_cast<std::size_t>(in.gcount())));
  }
  return crypto::hexEncode(md5.finish());
}

const AccessibleTree::Node* needs(const AccessibleTree& tree, const std::string& role,
                                  const std::string& name) {
  const AccessibleTree::Node* node = tree.find(role, name);
  EXPECT_NE(node, nullptr) << role << " \"" << name << "\" not shown:" << describe(tree);
  return node;
}

void expectEveryControlNamed(const Program& program, const std::string& screen) {
  const AccessibleTree tree = program.screen();
  EXPECT_EQ(tree.unnamedControls(), std::vector<std::string>{})
      << screen << " has controls without a name:" << describe(tree);
}

// What the text fields of the screen hold, for failure messages.
std::string typedTexts(const AccessibleTree& tree) {
  std::string out;
  for (const AccessibleTree::Node* field : tree.all("text"))
    out += "\n  text \"" + field->name + "\": \"" + AccessibleTree::textOf(*field) + "\"" +
           (tree.focused() == field ? " (focused)" : "");
  const AccessibleTree::Node* focused = tree.focused();
  return out + "\n  focus: " + (focused ? focused->role + " " + focused->name : "none");
}

// Something on the screen has a name that starts with the text.
std::function<bool(const AccessibleTree&)> showsStart(const std::string& prefix) {
  return [prefix](const AccessibleTree& t) {
    for (const AccessibleTree::Node& node : t.nodes())
      if (node.name.starts_with(prefix))
        return true;
    return false;
  };
}

// Presses the named button of the program's screen once it is shown.
bool press(const Program& program, const std::string& name) {
  if (!program.waitFor(
          [&](const AccessibleTree& t) { return t.find("push button", name) != nullptr; }))
    return false;
  AccessibleTree tree = program.screen();
  const AccessibleTree::Node* button = needs(tree, "push button", name);
  return button != nullptr && AccessibleTree::press(*button);
}

// The part answers of the dev cloud's object store for the login's newest upload: part number ->
// number of parts stored (HTTP 200).
std::map<int, int> storedParts(const json::Json& newest) {
  std::map<int, int> stored;
  for (const json::Json& answer : newest.at("partAnswers"))
    if (answer.at("status").get<int>() == 200)
      stored[answer.at("n").get<int>()] += 1;
  return stored;
}

TEST(RealProgramUploadE2eTest, KilledMidUploadItResumesAfterARestartAndSendsNoPartTwice) {
  testing::TempDir dir;
  const std::filesystem::path bam = samtoolsBam(dir);
  ASSERT_FALSE(bam.empty());
  ASSERT_GE(static_cast<std::int64_t>(std::filesystem::file_size(bam)), kSize);

  http::Client http;
  const std::string email = testing::DevCloud::uniqueEmail("program-upload");
  const std::string password = "Fresh#Pass2026";
  {
    secure_store::SecureStore keyring;
    async::SystemClock clock;
    std::unique_ptr<cloud::AuthClient> auth = testing::DevCloud::authClient(http, keyring, clock);
    async::runUntilComplete(auth->signUp(email, password, email));
    async::runUntilComplete(auth->confirmSignUp(email, testing::DevCloud::lastCode(http, email)));
  }
  const std::string newestPath = "/wgs-uploads/newest?email=" + email;
  // The first 100 parts are stored, every later one is held unanswered: the upload stays in the
  // middle, however fast or slow the machine, until the program is stopped.
  constexpr int kPartsBeforeTheStop = 100;
  testing::devCloudControl(
      http, http::Method::Post, "/faults",
      {{"service", "s3"}, {"operation", "UploadPart"}, {"times", kPartsBeforeTheStop}});
  testing::devCloudControl(http, http::Method::Post, "/faults",
                           {{"service", "s3"}, {"operation", "UploadPart"}, {"stall", true}});

  Program program;
  signIn(program, email, password);
  ASSERT_TRUE(program.waitFor(shows("Upload DNA Data"))) << describe(program.screen());
  ASSERT_TRUE(press(program, "Upload DNA Data"));

  // The options, chosen by keyboard.
  ASSERT_TRUE(program.waitFor(shows("Upload a WGS file from this computer")))
      << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "upload_e2e_options.png"));
  expectEveryControlNamed(program, "upload options");
  ASSERT_TRUE(tabTo(program, named("Upload a WGS file from this computer")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("Upload WGS File"))) << describe(program.screen());
  expectEveryControlNamed(program, "upload screen");
  ASSERT_TRUE(press(program, "Choose BAM or CRAM file"));

  // The system's file chooser: a path typed on its file list goes into its location field.
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("table", "Files") != nullptr;
  })) << describe(program.screen());
  {
    AccessibleTree chooser = program.screen();
    ASSERT_TRUE(AccessibleTree::focus(*needs(chooser, "table", "Files")));
  }
  // "/" opens the field; the rest is typed once it has the focus (keys before are lost).
  ASSERT_TRUE(AccessibleTree::typeText("/"));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    const AccessibleTree::Node* focused = t.focused();
    return focused != nullptr && focused->role == "text" && AccessibleTree::textOf(*focused) == "/";
  })) << typedTexts(program.screen());
  ASSERT_TRUE(AccessibleTree::typeText(bam.string().substr(1)));
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
    for (const AccessibleTree::Node* field : t.all("text"))
      if (AccessibleTree::textOf(*field) == bam.string())
        return true;
    return false;
  })) << typedTexts(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  // Under load GTK's location field can take the first Return for its completion list, and the
  // chooser stays: Return once more, as a user would.
  const auto chooserClosed = [](const AccessibleTree& t) {
    return t.find("table", "Files") == nullptr;
  };
  if (!program.waitFor(chooserClosed, std::chrono::seconds(10))) {
    ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  }
  ASSERT_TRUE(program.waitFor(chooserClosed)) << describe(program.screen());

  // The file passed its checks; the keyboard starts the upload.
  ASSERT_TRUE(program.waitFor(shows("sample.bam"))) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Start upload"))) << describe(program.screen());
  {
    AccessibleTree screen = program.screen();
    const AccessibleTree::Node* start = needs(screen, "push button", "Start upload");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(AccessibleTree::focus(*start));
  }
  ASSERT_TRUE(program.waitFor(testing::focusOn("Start upload"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("Uploading"))) << describe(program.screen());
  EXPECT_TRUE(program.waitFor(shows("Pause")));
  EXPECT_TRUE(program.waitFor(shows("Cancel upload")));
  EXPECT_TRUE(screenshot(program, "upload_e2e_progress.png"));
  expectEveryControlNamed(program, "upload progress");

  // Killed once a part of the file is on the server.
  json::Json before;
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree&) {
    before = testing::devCloudControl(http, http::Method::Get, newestPath);
    return before.is_object() && storedParts(before).size() >= kPartsBeforeTheStop;
  }));
  program.kill();
  before = testing::devCloudControl(http, http::Method::Get, newestPath);
  const int totalParts = before.at("totalParts").get<int>();
  ASSERT_LT(static_cast<int>(storedParts(before).size()), totalParts);
  EXPECT_EQ(static_cast<int>(storedParts(before).size()), kPartsBeforeTheStop);
  EXPECT_EQ(before.at("status"), "uploading");
  testing::devCloudControl(http, http::Method::Delete, "/faults");
  // The questions for the stored parts fail until the test has read the retry count-down.
  testing::devCloudControl(http, http::Method::Post, "/faults",
                           {{"service", "graphql"},
                            {"operation", "wgsUpload"},
                            {"match", "listParts"},
                            {"status", 500}});

  // Started again (still signed in): the home screen offers to resume the kept upload.
  program.start();
  ASSERT_TRUE(program.waitFor(showsStart("Resume upload of sample.bam (")))
      << describe(program.screen());
  ASSERT_TRUE(press(program, "Resume"));
  ASSERT_TRUE(program.waitFor(showsStart("Connection lost – retrying in ")))
      << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "upload_e2e_reconnecting.png"));
  expectEveryControlNamed(program, "upload reconnecting");
  testing::devCloudControl(http, http::Method::Delete, "/faults");
  ASSERT_TRUE(program.waitFor(shows("Upload complete"))) << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "upload_e2e_done.png"));
  expectEveryControlNamed(program, "upload done");

  json::Json after = testing::devCloudControl(http, http::Method::Get, newestPath);
  EXPECT_EQ(after.at("custID"), before.at("custID"));
  EXPECT_EQ(after.at("status"), "uploaded");
  EXPECT_EQ(after.at("md5"), md5Of(bam));
  // Every part stored exactly once: none finished before the kill was sent again.
  std::map<int, int> stored = storedParts(after);
  EXPECT_EQ(static_cast<int>(stored.size()), totalParts);
  for (const auto& [n, times] : stored)
    EXPECT_EQ(times, 1) << "part " << n;

  // "Done" forgets the job and closes the screen; the accounts list the upload as received.
  ASSERT_TRUE(press(program, "Done"));
  EXPECT_TRUE(program.waitFor([](const AccessibleTree& t) { return !t.has("Upload complete"); }));
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Accounts")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Received – queued for processing")))
      << describe(program.screen());
  EXPECT_TRUE(program.screen().has("sample.bam")) << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "upload_e2e_pending_card.png"));
  expectEveryControlNamed(program, "accounts with the pending upload");
}

}  // namespace
}  // namespace ov
