#include "platform/prefs/preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "platform/json/type_error.h"
#include "platform/log/log.h"
#include "platform/log/throttled_printer.h"
#include "platform/prefs/preferences_file.h"
#include "tests/support/temp_dir.h"

namespace ov::prefs {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects the diagnostic lines printed while it lives.
class DiagnosticLines {
 public:
  DiagnosticLines() { previous_ = ov::log::setPrinterForTesting(&printer_); }
  ~DiagnosticLines() { ov::log::setPrinterForTesting(previous_); }
  const std::vector<std::string>& lines() {
    printer_.flush();
    return lines_;
  }

 private:
  std::vector<std::string> lines_;
  ov::log::ThrottledPrinter printer_{[this](std::string_view line) { lines_.emplace_back(line); }};
  ov::log::ThrottledPrinter* previous_ = nullptr;
};

TEST(Preferences, ValuesSurviveReopeningInTheirOrder) {
  ov::testing::TempDir dir;
  const auto file = dir / "config/preferences.json";  // the folder is created on first write
  {
    Preferences prefs(file);
    EXPECT_FALSE(prefs.contains("appLanguage"));
    prefs.set("appLanguage", "fi");
    prefs.set("ruraRivaSidebarOpen", false);
    prefs.set("active_reports", R"([{"report_custID":"histamine_7"}])");
    prefs.set("count", 3);
    prefs.set("almanix", Json::array({"zinc", "iron"}));
    prefs.remove("count");
  }
  Preferences prefs(file);
  EXPECT_THAT(prefs.keys(),
              ElementsAre("appLanguage", "ruraRivaSidebarOpen", "active_reports", "almanix"));
  EXPECT_EQ(prefs.getString("appLanguage"), "fi");
  EXPECT_EQ(prefs.getBool("ruraRivaSidebarOpen"), false);
  EXPECT_EQ(prefs.getString("active_reports"), R"([{"report_custID":"histamine_7"}])");
  EXPECT_EQ(prefs.getStringList("almanix"), (std::vector<std::string>{"zinc", "iron"}));
  EXPECT_EQ(prefs.getInt("count"), std::nullopt);
  EXPECT_EQ(prefs.get("missing"), std::nullopt);
  EXPECT_EQ(prefs.keptAside(), std::nullopt);

  prefs.clear();
  EXPECT_TRUE(Preferences(file).keys().empty());
}

TEST(Preferences, TypedReadsOfAnotherTypeFail) {
  ov::testing::TempDir dir;
  Preferences prefs(dir / "preferences.json");
  prefs.set("appLanguage", 5);
  prefs.set("list", Json::array({"a", 1}));
  EXPECT_THROW((void)prefs.getString("appLanguage"), ov::json::TypeError);
  EXPECT_THROW((void)prefs.getBool("appLanguage"), ov::json::TypeError);
  EXPECT_EQ(prefs.getInt("appLanguage"), 5);
  EXPECT_THROW((void)prefs.getStringList("appLanguage"), ov::json::TypeError);
  EXPECT_THROW((void)prefs.getStringList("list"), ov::json::TypeError);
}

TEST(Preferences, TextThatIsNotUtf8IsRefusedAndChangesNothing) {
  ov::testing::TempDir dir;
  Preferences prefs(dir / "preferences.json");
  prefs.set("appLanguage", "fi");
  EXPECT_THROW(prefs.set("appLanguage", "caf\xe9"), std::invalid_argument);
  EXPECT_THROW(prefs.set("list", Json::array({"ok", "\xff"})), std::invalid_argument);
  EXPECT_EQ(prefs.getString("appLanguage"), "fi");
  EXPECT_FALSE(prefs.contains("list"));
  prefs.set("ruraRivaSidebarOpen", true);  // later changes are still written
  EXPECT_EQ(Preferences(dir / "preferences.json").getString("appLanguage"), "fi");
  EXPECT_EQ(Preferences(dir / "preferences.json").getBool("ruraRivaSidebarOpen"), true);
}

TEST(Preferences, UpdateChangesOneEntryAndNoneRemovesIt) {
  ov::testing::TempDir dir;
  Preferences prefs(dir / "preferences.json");
  const auto append = [](const std::string& item) {
    return [item](std::optional<Json> list) -> std::optional<Json> {
      Json next = list.value_or(Json::array());
      next.push_back(item);
      return next;
    };
  };
  prefs.update("recent", append("zinc"));
  EXPECT_EQ(prefs.update("recent", append("iron")), Json::array({"zinc", "iron"}));
  EXPECT_EQ(Preferences(dir / "preferences.json").get("recent"), Json::array({"zinc", "iron"}));
  prefs.update("recent", [](std::optional<Json>) { return std::nullopt; });
  EXPECT_FALSE(Preferences(dir / "preferences.json").contains("recent"));
}

TEST(Preferences, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  const std::string contents[] = {"{\"appLanguage\": \"de\", ", "[\"not\", \"an object\"]",
                                  std::string("\xff\xfe\x00\x01", 4), "null"};
  for (const auto& content : contents) {
    SCOPED_TRACE(content);
    ov::testing::TempDir dir;
    const auto file = dir.write("preferences.json", content);
    DiagnosticLines diagnostics;

    Preferences prefs(file);
    EXPECT_TRUE(prefs.keys().empty());
    ASSERT_TRUE(prefs.keptAside().has_value());
    EXPECT_EQ(prefs.keptAside()->parent_path(), dir.path());
    EXPECT_THAT(prefs.keptAside()->filename().string(), HasSubstr("preferences.json.unreadable-"));
    EXPECT_EQ(readFile(*prefs.keptAside()), content);
    ASSERT_EQ(diagnostics.lines().size(), 1u);
    EXPECT_THAT(diagnostics.lines()[0], HasSubstr("[Preferences] " + file.string()));
    EXPECT_THAT(diagnostics.lines()[0], HasSubstr("kept it as " + prefs.keptAside()->string()));

    // New values go to a new file; the kept copy stays as it was.
    prefs.set("appLanguage", "fr");
    EXPECT_EQ(Preferences(file).getString("appLanguage"), "fr");
    EXPECT_EQ(readFile(*prefs.keptAside()), content);
  }
}

TEST(Preferences, SecondUnreadableFileDoesNotReplaceTheFirstBackup) {
  ov::testing::TempDir dir;
  const auto file = dir.write("preferences.json", "first{");
  DiagnosticLines diagnostics;
  const auto firstBackup = *Preferences(file).keptAside();
  dir.write("preferences.json", "second{");
  const auto secondBackup = *Preferences(file).keptAside();
  EXPECT_NE(firstBackup, secondBackup);
  EXPECT_EQ(readFile(firstBackup), "first{");
  EXPECT_EQ(readFile(secondBackup), "second{");
}

TEST(Preferences, FailedWriteThrowsAndKeepsTheValueInMemory) {
  ov::testing::TempDir dir;
  dir.write("blocked", "a file where the folder should be");
  Preferences prefs(dir / "blocked/preferences.json");
  EXPECT_THAT([&] { prefs.set("appLanguage", "pl"); },
              ::testing::ThrowsMessage<std::system_error>(HasSubstr("blocked")));
  EXPECT_EQ(prefs.getString("appLanguage"), "pl");
}

TEST(PreferencesFile, AnOlderStateNeverReplacesANewerOne) {
  ov::testing::TempDir dir;
  PreferencesFile file(dir / "preferences.json");
  file.write(2, R"({"v": 2})");
  file.write(1, R"({"v": 1})");  // a slower writer of an earlier change
  EXPECT_EQ(readFile(dir / "preferences.json"), R"({"v": 2})");
  file.write(3, R"({"v": 3})");
  EXPECT_EQ(readFile(dir / "preferences.json"), R"({"v": 3})");
}

TEST(Preferences, UserFileIsInTheUsersConfigFolder) {
  ov::testing::TempDir dir;
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1), 0);
  EXPECT_EQ(Preferences::userFile(), dir / "com.orvanta.orvanta_app/preferences.json");
  // A store on it makes the application's folder with its first change.
  Preferences(Preferences::userFile()).set("chatPolicyAccepted", true);
  EXPECT_EQ(
      Preferences(dir / "com.orvanta.orvanta_app/preferences.json").getBool("chatPolicyAccepted"),
      true);
}

}  // namespace
}  // namespace ov::prefs
