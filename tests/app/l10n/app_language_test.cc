#include "app/l10n/app_language.h"

#include <gtest/gtest.h>
#include <sigc++/connection.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/l10n/language_in_effect.h"
#include "app/l10n/language_menu_items.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/l10n/preferences_language_store.h"
#include "platform/async/run_until_complete.h"
#include "platform/prefs/preferences.h"
#include "tests/app/l10n/memory_language_store.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

class AppLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLanguage::chosen().setValue(std::nullopt); }
  void TearDown() override { AppLanguage::chosen().setValue(std::nullopt); }
  // The entry as a fresh store reads it from the file.
  std::optional<prefs::Preferences::Json> onDisk() {
    return prefs::Preferences(prefs_.file()).get("appLanguage");
  }

  testing::ScratchPreferences prefs_;
  // The application's store, on preferences of the test's own.
  PreferencesLanguageStore store_{prefs_.async()};
};

TEST_F(AppLanguageTest, LoadAcceptsExactlyTheTwelveCodes) {
  struct Case {
    const char* stored;
    std::optional<std::string> chosen;
  };
  for (const Case& c :
       {Case{"sv", "sv"}, Case{"ru", "ru"}, Case{"SV", std::nullopt}, Case{"pt_BR", std::nullopt},
        Case{"pt-BR", std::nullopt}, Case{"ja", std::nullopt}, Case{"", std::nullopt},
        Case{" de", std::nullopt}}) {
    AppLanguage::chosen().setValue(std::nullopt);
    prefs_.store().set("appLanguage", c.stored);
    async::runUntilComplete(AppLanguage::load(store_));
    EXPECT_EQ(AppLanguage::chosen().value(), c.chosen) << '"' << c.stored << '"';
  }
}

TEST_F(AppLanguageTest, LoadIgnoresAMissingOrUnreadableEntry) {
  async::runUntilComplete(AppLanguage::load(store_));
  EXPECT_EQ(AppLanguage::chosen().value(), std::nullopt);

  for (const prefs::Preferences::Json& value :
       {prefs::Preferences::Json(5), prefs::Preferences::Json::array({"de"})}) {
    prefs_.store().set("appLanguage", value);
    EXPECT_NO_THROW(async::runUntilComplete(AppLanguage::load(store_))) << value.dump();
    EXPECT_EQ(AppLanguage::chosen().value(), std::nullopt) << value.dump();
  }

  test::MemoryLanguageStore unavailable;
  unavailable.entry = "de";
  unavailable.failReads = true;
  EXPECT_NO_THROW(async::runUntilComplete(AppLanguage::load(unavailable)));
  EXPECT_EQ(AppLanguage::chosen().value(), std::nullopt);
}

TEST_F(AppLanguageTest, SetStoresTheCodeAndTheSystemEntryRemovesIt) {
  int changes = 0;
  sigc::connection counting = AppLanguage::chosen().signal_changed().connect([&] { ++changes; });
  async::runUntilComplete(AppLanguage::set(store_, "ru"));
  EXPECT_EQ(AppLanguage::chosen().value(), "ru");
  EXPECT_EQ(onDisk(), prefs::Preferences::Json("ru"));
  async::runUntilComplete(AppLanguage::set(store_, std::nullopt));
  EXPECT_EQ(AppLanguage::chosen().value(), std::nullopt);
  EXPECT_EQ(onDisk(), std::nullopt);  // removed, not stored as ""
  EXPECT_EQ(changes, 2);
  counting.disconnect();

  // The next start reads what was stored.
  async::runUntilComplete(AppLanguage::set(store_, "hu"));
  AppLanguage::chosen().setValue(std::nullopt);
  async::runUntilComplete(AppLanguage::load(store_));
  EXPECT_EQ(AppLanguage::chosen().value(), "hu");
}

TEST_F(AppLanguageTest, AFailingStoreReachesTheCallerAndTheChoiceStays) {
  test::MemoryLanguageStore failing;
  failing.entry = "fr";
  failing.failWrites = true;
  bool toldAtOnce = false;
  sigc::connection listening =
      AppLanguage::chosen().signal_changed().connect([&] { toldAtOnce = true; });
  EXPECT_THROW(async::runUntilComplete(AppLanguage::set(failing, "de")), std::runtime_error);
  EXPECT_TRUE(toldAtOnce);
  EXPECT_EQ(AppLanguage::chosen().value(), "de");
  EXPECT_EQ(failing.entry, "fr");
  listening.disconnect();
}

TEST_F(AppLanguageTest, ApplyChangesTheChoiceBeforeItReturns) {
  AppLanguage::apply(store_, "pl");
  EXPECT_EQ(AppLanguage::chosen().value(), "pl");
  async::runLoopUntil([&] { return onDisk() == prefs::Preferences::Json("pl"); });

  test::MemoryLanguageStore failing;
  failing.failWrites = true;
  AppLanguage::apply(failing, std::nullopt);  // the failure is logged, never thrown here
  EXPECT_EQ(AppLanguage::chosen().value(), std::nullopt);
}

TEST(LanguageNames, MenuOrderWithOwnNames) {
  std::vector<std::string> names;
  for (const LanguageName& language : AppLanguage::names())
    names.push_back(language.name);
  EXPECT_EQ(names, (std::vector<std::string>{"English", "Deutsch", "Español", "Français",
                                             "Italiano", "Nederlands", "Português", "Suomi",
                                             "Svenska", "Polski", "Magyar", "Русский"}));
  EXPECT_EQ(AppLanguage::nameOf("fi"), "Suomi");
  EXPECT_EQ(AppLanguage::nameOf("FI"), std::nullopt);
}

TEST(LanguageInEffect, ChoiceElseSystemResolution) {
  EXPECT_EQ(languageInEffect("sv", {"fr_FR.UTF-8", "fr"}), "sv");
  EXPECT_EQ(languageInEffect(std::nullopt, {"fr_FR.UTF-8", "fr"}), "fr");
  // No preferred language has a catalogue: English.
  EXPECT_EQ(languageInEffect(std::nullopt, {"ja_JP.UTF-8", "ja_JP", "ja"}), "en");
  EXPECT_EQ(languageInEffect(std::nullopt, {"ja_JP.UTF-8", "ja", "de_AT"}), "de");
  EXPECT_EQ(languageInEffect(std::nullopt, {"iw_IL", "he"}), "en");
  EXPECT_EQ(languageInEffect(std::nullopt, {}), "en");
}

TEST(LanguageInEffect, WithoutAChoiceFollowsTheEnvironment) {
  struct Case {
    const char* lang;
    const char* expected;
  };
  for (const Case& c :
       {Case{"C", "en"}, Case{"POSIX", "en"}, Case{"C.UTF-8", "en"}, Case{"de_DE.UTF-8", "de"},
        Case{"fr_CH", "fr"}, Case{"ja_JP.UTF-8", "en"}}) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
      unsetenv(name);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(languageInEffect(std::nullopt, systemPreferredLocales()), c.expected) << c.lang;
  }
  unsetenv("LANG");
  EXPECT_EQ(languageInEffect(std::nullopt, systemPreferredLocales()), "en") << "no LANG";
}

TEST(LanguageMenuItems, SystemEntryThenTwelveLanguagesWithOneMark) {
  auto en = lookupAppLocalizations("en");
  struct Case {
    std::optional<std::string> chosen;
    std::string checkedLabel;
  };
  for (const Case& c :
       {Case{std::nullopt, "Same as this device"}, Case{"sv", "Svenska"}, Case{"ru", "Русский"}}) {
    std::vector<LanguageMenuItem> items = languageMenuItems(c.chosen, *en);
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0].label, "Same as this device");
    EXPECT_EQ(items[0].value, "");
    EXPECT_EQ(items[12].value, "ru");
    for (const LanguageMenuItem& item : items) {
      EXPECT_EQ(item.checked, item.label == c.checkedLabel) << item.label;
    }
  }
  EXPECT_EQ(languageChoiceOf(""), std::nullopt);
  EXPECT_EQ(languageChoiceOf("hu"), "hu");
}

}  // namespace
}  // namespace ov
