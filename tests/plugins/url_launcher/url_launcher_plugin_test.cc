#include "plugins/url_launcher/url_launcher_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/plugins/support/main_loop_wait.h"
#include "tests/plugins/support/plugin_host.h"
#include "tests/support/test_paths.h"

namespace ov::plugins {
namespace {

namespace fs = std::filesystem;
using testing::callChannel;

fs::path dataHome() {
  return testing::requiredEnv("XDG_DATA_HOME");
}
fs::path openedFile() {
  return dataHome() / "opened.txt";
}

void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

// The test's environment points every XDG folder into the build tree; here the only registered
// application is a fake browser for https that writes the address it got into a file.
class UrlLauncherPluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(dataHome());
    auto opener = dataHome() / "fake-browser.sh";
    writeFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > " + openedFile().string() + "\n");
    fs::permissions(opener, fs::perms::owner_all);
    writeFile(dataHome() / "applications" / "fake-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Fake browser\nExec=" + opener.string() +
                  " %u\nMimeType=x-scheme-handler/https;\n");
    writeFile(fs::path(testing::requiredEnv("XDG_CONFIG_HOME")) / "mimeapps.list",
              "[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n");
  }

  void SetUp() override {
    fs::remove(openedFile());
    host_.add<UrlLauncherPlugin>();
  }

  testing::PluginHost host_;
};

TEST_F(UrlLauncherPluginTest, CanLaunchOnlyAllowedSchemesWithAnApplication) {
  struct Case {
    const char* url;
    bool launchable;
  };
  const Case cases[] = {
      {"https://orvanta.example/store", true},
      {"mailto:support@orvanta.example", false},  // no mail application on this desktop
      {"file:///etc/passwd", false},
      {"ftp://orvanta.example/", false},
  };
  for (const auto& c : cases) {
    auto result = callChannel(UrlLauncherPlugin::kChannel, "canLaunch", {{"url", c.url}});
    ASSERT_TRUE(result.ok()) << c.url;
    EXPECT_EQ(result.value(), c.launchable) << c.url;
  }
}

TEST_F(UrlLauncherPluginTest, LaunchOpensTheAddressInTheDefaultApplication) {
  const std::string url = "https://orvanta.example/retrieveReports/v2.4/index.html#/getReports";

  auto result = callChannel(UrlLauncherPlugin::kChannel, "launch", {{"url", url}});

  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value(), true);
  std::string opened;
  testing::runLoopUntil([&] {
    std::ostringstream content;
    content << std::ifstream(openedFile()).rdbuf();
    opened = content.str();
    return !opened.empty();
  });
  EXPECT_EQ(opened, url);
}

TEST_F(UrlLauncherPluginTest, LaunchRefusesOtherSchemesWithAClearError) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "x-custom://open"}) {
    auto result = callChannel(UrlLauncherPlugin::kChannel, "launch", {{"url", url}});
    ASSERT_FALSE(result.ok()) << url;
    EXPECT_EQ(result.error().code, "unsupported_url");
    EXPECT_EQ(result.error().message,
              std::string("Only http, https and mailto addresses can be opened, not ") + url);
  }
  EXPECT_FALSE(fs::exists(openedFile()));
}

TEST_F(UrlLauncherPluginTest, LaunchAnswersFalseWhenTheDesktopCannotOpenIt) {
  auto result =
      callChannel(UrlLauncherPlugin::kChannel, "launch", {{"url", "mailto:a@orvanta.example"}});

  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), false);
}

}  // namespace
}  // namespace ov::plugins
