// Screen readers that connect after a screen was freed. The real program is driven by keyboard
// alone, and nothing of the test stays connected to the accessibility bus: every look at the
// program is a new reader process that connects, reads the program's cache of accessibles, walks
// its tree and exits, as a screen reader started and closed again does. Each reader must be handed
// no defunct accessible (one whose widget is gone: the program asks it for states it no longer
// has, or reads it once freed). The program runs with fatal criticals, and with freed memory
// overwritten at once (no slices, no malloc caches), so an accessible touched after it was freed
// ends it or shows as a CRITICAL line in its error output, which is read after each reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/http/client.h"
#include "tests/e2e/accessibility/passing_readers.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/program.h"
#include "tests/support/temp_dir.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using testing::PassingReaders;
using testing::pressKeys;
using testing::Program;
using testing::ReaderView;
using testing::typeText;

constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
// The genome list's first row (the oldest genome): the imputed one, with the skincare panel.
constexpr const char* kSkincareRequest = "skincareV2_8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";
constexpr const char* kDemo = "demo@orvanta.test";
constexpr const char* kDemoPassword = "OrvantaDemo#2026";

Program::Environment environmentWithLog(const std::filesystem::path& log) {
  Program::Environment environment;
  environment.errorLog = log;
  // A tester has the chat profile, whose photo is chosen through the system's file chooser.
  environment.testers = {kDemo};
  environment.variables = {
      {"G_SLICE", "always-malloc"},
      {"GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165"}};
  return environment;
}

class PassingReadersE2eTest : public ::testing::Test {
 protected:
  PassingReadersE2eTest() : program_(environmentWithLog(log_)) { forgetSkincareRequest(); }
  ~PassingReadersE2eTest() override { forgetSkincareRequest(); }

  void forgetSkincareRequest() {
    testing::devCloudControl(http_, http::Method::Delete,
                             std::string("/report-requests?report_custID=") + kSkincareRequest);
  }
  // The report job simulator moves the skincare request to the status.
  void advanceSkincareRequest(const std::string& status) {
    testing::devCloudControl(http_, http::Method::Post, "/report-requests/advance",
                             {{"report_custID", kSkincareRequest}, {"status", status}});
  }

  // Readers until one sees the condition.
  void see(const std::string& step, const std::function<bool(const ReaderView&)>& done) {
    ASSERT_TRUE(readers_.waitFor(program_, step, done)) << step << last();
  }
  void seeNode(const std::string& step, const std::string& role, const std::string& prefix) {
    ASSERT_NO_FATAL_FAILURE(
        see(step, [&](const ReaderView& view) { return view.find(role, prefix) != nullptr; }));
  }
  // Tab until a reader sees the focus on a control that meets the condition, then Return.
  void activateWhere(const std::string& what,
                     const std::function<bool(const ReaderView::Node&)>& wanted,
                     const std::string& tab = "Tab") {
    for (int presses = 0; presses < 60; ++presses) {
      const ReaderView view = readers_.read(program_, "Tab to " + what);
      if (const ReaderView::Node* focused = view.focused();
          focused != nullptr && wanted(*focused)) {
        ASSERT_TRUE(pressKeys("Return"));
        return;
      }
      ASSERT_GT(program_.pid(), 0) << program_.howItEnded();
      ASSERT_EQ(readers_.criticals(), 0);
      ASSERT_EQ(readers_.defunct(), 0);
      ASSERT_TRUE(pressKeys(tab));
    }
    FAIL() << tab << " did not reach " << what << last();
  }
  void activate(const std::string& prefix, const std::string& tab = "Tab") {
    ASSERT_NO_FATAL_FAILURE(activateWhere(
        prefix,
        [&](const ReaderView::Node& node) {
          return node.role == "push button" && node.name.starts_with(prefix);
        },
        tab));
  }
  void escapeTo(const std::string& step, const std::string& role, const std::string& prefix) {
    ASSERT_TRUE(pressKeys("Escape"));
    ASSERT_NO_FATAL_FAILURE(seeNode(step, role, prefix));
  }
  // Escape until a reader sees the home screen.
  void escapeHome() {
    for (int presses = 0; presses < 4; ++presses) {
      ASSERT_TRUE(pressKeys("Escape"));
      if (readers_.read(program_, "Escape").find("", "Orvanta Dashboard") != nullptr)
        return;
      ASSERT_EQ(readers_.criticals(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(seeNode("home", "", "Orvanta Dashboard"));
  }
  void signIn(const std::string& email, const std::string& password) {
    ASSERT_NO_FATAL_FAILURE(see("sign-in form", [](const ReaderView& view) {
      const ReaderView::Node* focused = view.focused();
      return view.find("push button", "Sign In") != nullptr && focused != nullptr &&
             focused->role == "text";
    }));
    ASSERT_TRUE(typeText(email));
    ASSERT_TRUE(pressKeys("Tab"));
    ASSERT_TRUE(typeText(password));
    ASSERT_TRUE(pressKeys("Return"));
    ASSERT_NO_FATAL_FAILURE(seeNode("sign-in to home", "", "Orvanta Dashboard"));
  }
  void signOut() {
    ASSERT_NO_FATAL_FAILURE(activate("Profile"));
    ASSERT_NO_FATAL_FAILURE(seeNode("profile", "", "Orvanta Profile"));
    ASSERT_NO_FATAL_FAILURE(activate("Sign Out"));
    ASSERT_NO_FATAL_FAILURE(seeNode("sign-out", "push button", "Sign In"));
  }
  // Accounts, then the list's first row, which opens its hub.
  void openHub() {
    ASSERT_NO_FATAL_FAILURE(activate("Accounts"));
    ASSERT_NO_FATAL_FAILURE(seeNode("genome list", "table cell", kChipGenome));
    // Return on the list opens the row it starts on.
    ASSERT_NO_FATAL_FAILURE(activateWhere("the genome list", [](const ReaderView::Node& node) {
      return node.role == "table" || node.role == "table cell";
    }));
    ASSERT_NO_FATAL_FAILURE(seeNode("hub", "label", "YOUR REPORTS"));
  }
  // The system's file chooser opened by the button, then cancelled by Escape.
  void cancelFileChooser(const std::string& step, const std::string& button,
                         const std::string& tab = "Tab") {
    ASSERT_NO_FATAL_FAILURE(activate(button, tab));
    ASSERT_NO_FATAL_FAILURE(seeNode(step + " file chooser", "table", "Files"));
    ASSERT_TRUE(pressKeys("Escape"));
    ASSERT_NO_FATAL_FAILURE(see(step + " file chooser cancelled", [&](const ReaderView& view) {
      return view.find("table", "Files") == nullptr && view.find("push button", button) != nullptr;
    }));
  }
  void printFigures() {
    std::printf(
        "%d steps read by %d readers: %d CRITICAL lines, %d defunct accessibles handed out (and "
        "at most %d defunct scroll bars)\n",
        readers_.steps(), readers_.readers(), readers_.criticals(), readers_.defunct(),
        readers_.defunctScrollBars());
    EXPECT_EQ(readers_.criticals(), 0);
    EXPECT_EQ(readers_.defunct(), 0);
    EXPECT_GT(program_.pid(), 0) << program_.howItEnded();
  }
  std::string last() { return "\nlast read:" + readers_.read(program_, "failure").describe(); }

  testing::TempDir folder_;
  std::filesystem::path log_ = folder_ / "program.log";
  Program program_;
  PassingReaders readers_{log_};
  http::Client http_;
};

TEST_F(PassingReadersE2eTest, ScreensFileChooserSignInAndOutReadByReadersThatComeAndGo) {
  ASSERT_NO_FATAL_FAILURE(seeNode("start", "push button", "Sign In"));
  // With no window manager the keyboard goes to the window under the pointer.
  ASSERT_TRUE(program_.resizeWindow(1280, 800));
  ASSERT_NO_FATAL_FAILURE(signIn(kDemo, kDemoPassword));

  // Genome list, hub, a report, and back by Escape.
  ASSERT_NO_FATAL_FAILURE(openHub());
  ASSERT_NO_FATAL_FAILURE(activate("Detoxification & Methylation Panel"));
  ASSERT_NO_FATAL_FAILURE(see("report", [](const ReaderView& view) {
    return view.find("label", "YOUR REPORTS") == nullptr &&
           view.find("push button", "Back") != nullptr;
  }));
  ASSERT_NO_FATAL_FAILURE(escapeTo("report closed", "label", "YOUR REPORTS"));
  ASSERT_NO_FATAL_FAILURE(escapeTo("hub closed", "table", "Accounts"));
  ASSERT_NO_FATAL_FAILURE(escapeTo("genome list closed", "", "Orvanta Dashboard"));

  // The system's file chooser, opened and cancelled.
  ASSERT_NO_FATAL_FAILURE(activate("Upload DNA Data"));
  ASSERT_NO_FATAL_FAILURE(
      seeNode("upload options", "push button", "Upload a WGS file from this computer"));
  ASSERT_NO_FATAL_FAILURE(activate("Upload a WGS file from this computer"));
  ASSERT_NO_FATAL_FAILURE(seeNode("WGS upload", "push button", "Choose BAM or CRAM file"));
  ASSERT_NO_FATAL_FAILURE(cancelFileChooser("WGS", "Choose BAM or CRAM file"));
  ASSERT_NO_FATAL_FAILURE(escapeHome());

  // Out, in again, out.
  ASSERT_NO_FATAL_FAILURE(signOut());
  ASSERT_NO_FATAL_FAILURE(signIn(kDemo, kDemoPassword));
  ASSERT_NO_FATAL_FAILURE(signOut());
  printFigures();
}

TEST_F(PassingReadersE2eTest, ReportOverwriteQuestionAndPdfsReadByReadersThatComeAndGo) {
  ASSERT_NO_FATAL_FAILURE(seeNode("start", "push button", "Sign In"));
  ASSERT_TRUE(program_.resizeWindow(1280, 800));
  ASSERT_NO_FATAL_FAILURE(signIn(kDemo, kDemoPassword));
  ASSERT_NO_FATAL_FAILURE(openHub());
  ASSERT_NO_FATAL_FAILURE(activate("Skincare Panel"));
  ASSERT_NO_FATAL_FAILURE(seeNode("skincare report", "push button", "Create my Skincare Panel"));

  // Asked for here, it fails; meanwhile it completed elsewhere: asking again brings the question
  // whether to overwrite it, which is cancelled, and the completed report shows.
  ASSERT_NO_FATAL_FAILURE(activate("Create my Skincare Panel"));
  ASSERT_NO_FATAL_FAILURE(seeNode("report asked for", "push button", "Refresh Report"));
  advanceSkincareRequest("failed");
  ASSERT_NO_FATAL_FAILURE(activate("Refresh Report"));
  ASSERT_NO_FATAL_FAILURE(seeNode("report failed", "push button", "Create my Skincare Panel"));
  advanceSkincareRequest("completed");
  ASSERT_NO_FATAL_FAILURE(activate("Create my Skincare Panel"));
  ASSERT_NO_FATAL_FAILURE(see("overwrite question", [](const ReaderView& view) {
    const ReaderView::Node* focused = view.focused();
    return view.find("label", "Overwrite Existing Report?") != nullptr && focused != nullptr &&
           focused->name == "Cancel";
  }));
  ASSERT_TRUE(pressKeys("Return"));
  ASSERT_NO_FATAL_FAILURE(see("overwrite cancelled", [](const ReaderView& view) {
    return view.find("label", "Overwrite Existing Report?") == nullptr &&
           view.find("push button", "Gene/SNP PDF") != nullptr;
  }));

  // The PDF's name prompt cancelled, then the PDF made and saved twice under the same name: the
  // second save asks nothing and is written beside the first, numbered.
  ASSERT_NO_FATAL_FAILURE(activate("Gene/SNP PDF"));
  ASSERT_NO_FATAL_FAILURE(seeNode("PDF name prompt", "push button", "Continue"));
  ASSERT_NO_FATAL_FAILURE(activate("Cancel"));
  ASSERT_NO_FATAL_FAILURE(see("PDF name prompt cancelled", [](const ReaderView& view) {
    return view.find("push button", "Continue") == nullptr &&
           view.find("push button", "Gene/SNP PDF") != nullptr;
  }));
  ASSERT_NO_FATAL_FAILURE(activate("Gene/SNP PDF"));
  ASSERT_NO_FATAL_FAILURE(see("PDF name prompt again", [](const ReaderView& view) {
    const ReaderView::Node* focused = view.focused();
    return view.find("push button", "Continue") != nullptr && focused != nullptr &&
           focused->role == "text";
  }));
  ASSERT_TRUE(typeText("Reader"));
  ASSERT_TRUE(pressKeys("Return"));
  ASSERT_NO_FATAL_FAILURE(seeNode("PDF preview", "push button", "Save PDF"));
  const std::filesystem::path first = program_.downloads() / "Orvanta_Skincare_Gene_SNP_Tables.pdf";
  const std::filesystem::path second =
      program_.downloads() / "Orvanta_Skincare_Gene_SNP_Tables (2).pdf";
  ASSERT_NO_FATAL_FAILURE(activate("Save PDF"));
  ASSERT_NO_FATAL_FAILURE(
      see("PDF saved", [&](const ReaderView&) { return std::filesystem::exists(first); }));
  ASSERT_NO_FATAL_FAILURE(activate("Save PDF"));
  ASSERT_NO_FATAL_FAILURE(
      see("PDF saved again", [&](const ReaderView&) { return std::filesystem::exists(second); }));
  // The messages that say where it was saved go after a while.
  ASSERT_NO_FATAL_FAILURE(see("save messages gone", [](const ReaderView& view) {
    return view.find("notification", "Saved to") == nullptr &&
           view.find("push button", "Save PDF") != nullptr;
  }));
  ASSERT_NO_FATAL_FAILURE(escapeTo("PDF preview closed", "push button", "Gene/SNP PDF"));

  ASSERT_NO_FATAL_FAILURE(escapeHome());
  ASSERT_NO_FATAL_FAILURE(signOut());
  printFigures();
}

TEST_F(PassingReadersE2eTest, HeatmapsReadByReadersThatComeAndGo) {
  ASSERT_NO_FATAL_FAILURE(seeNode("start", "push button", "Sign In"));
  ASSERT_TRUE(program_.resizeWindow(1280, 800));
  ASSERT_NO_FATAL_FAILURE(signIn(kDemo, kDemoPassword));
  ASSERT_NO_FATAL_FAILURE(openHub());
  ASSERT_NO_FATAL_FAILURE(activate("Skincare Panel"));
  ASSERT_NO_FATAL_FAILURE(activate("Create my Skincare Panel"));
  ASSERT_NO_FATAL_FAILURE(seeNode("report asked for", "push button", "Refresh Report"));
  advanceSkincareRequest("completed");
  ASSERT_NO_FATAL_FAILURE(activate("Refresh Report"));
  ASSERT_NO_FATAL_FAILURE(seeNode("report completed", "push button", "Heatmaps"));
  ASSERT_NO_FATAL_FAILURE(activate("Heatmaps"));
  ASSERT_NO_FATAL_FAILURE(seeNode("heatmaps", "", "Heatmap of"));
  ASSERT_NO_FATAL_FAILURE(escapeTo("heatmaps closed", "push button", "Heatmaps"));
  ASSERT_NO_FATAL_FAILURE(escapeHome());
  ASSERT_NO_FATAL_FAILURE(signOut());
  printFigures();
}

TEST_F(PassingReadersE2eTest, ProfilePhotoFileChooserReadByReadersThatComeAndGo) {
  ASSERT_NO_FATAL_FAILURE(seeNode("start", "push button", "Sign In"));
  ASSERT_TRUE(program_.resizeWindow(1280, 800));
  ASSERT_NO_FATAL_FAILURE(signIn(kDemo, kDemoPassword));
  ASSERT_NO_FATAL_FAILURE(activate("Profile"));
  ASSERT_NO_FATAL_FAILURE(seeNode("profile", "", "Orvanta Profile"));
  ASSERT_NO_FATAL_FAILURE(activate("Chat Profile"));
  ASSERT_NO_FATAL_FAILURE(seeNode("chat profile", "push button", "Change photo"));
  // The editor opens on the field after the photo, and its bio below takes Tab as text: back.
  ASSERT_NO_FATAL_FAILURE(cancelFileChooser("profile photo", "Change photo", "shift+Tab"));
  ASSERT_NO_FATAL_FAILURE(escapeTo("chat profile closed", "", "Orvanta Profile"));
  ASSERT_NO_FATAL_FAILURE(activate("Sign Out"));
  ASSERT_NO_FATAL_FAILURE(seeNode("sign-out", "push button", "Sign In"));
  printFigures();
}

}  // namespace
}  // namespace ov
