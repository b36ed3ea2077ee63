#include "app/app_root.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/l10n/preferences_language_store.h"
#include "app/services/active_reports.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/when_all.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

using Json = prefs::Preferences::Json;

// The language choice and the report list write at the same moment through what the root hands
// out, then a third feature writes at once: the file holds all three.
TEST(AppRootPreferences, WritesOfSeveralFeaturesAllLandInTheOneFile) {
  testing::ScratchPreferences given;
  AppRoot root({}, AppRoot::Platform{.preferences = &given.store()});
  AppServices& services = root.services();
  ASSERT_EQ(&services.preferences, &given.store());

  PreferencesLanguageStore language(services.asyncPreferences);
  std::vector<async::Task<void>> writes;
  writes.push_back(language.write("de"));
  writes.push_back(services.activeReports.save(
      Json{{"report_custID", "histamineV2_G1"}, {"reportType", "histamineV2"}}));
  writes.push_back(services.asyncPreferences.set("forumPrivacyBannerDismissed", true));
  async::runUntilComplete(async::whenAll(std::move(writes)));
  async::runUntilComplete(services.asyncPreferences.set("chatPolicyAccepted", true));

  const prefs::Preferences reopened(given.file());
  EXPECT_EQ(reopened.getString("appLanguage"), "de");
  const std::vector<Json> reports =
      ActiveReports::decode(reopened.get(ActiveReports::kPreferenceKey));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["report_custID"], "histamineV2_G1");
  EXPECT_EQ(reopened.getBool("forumPrivacyBannerDismissed"), true);
  EXPECT_EQ(reopened.getBool("chatPolicyAccepted"), true);
  // What one face wrote, the other reads at once.
  EXPECT_EQ(services.preferences.getString("appLanguage"), "de");
  EXPECT_EQ(async::runUntilComplete(language.read()), "de");
}

// The test's configuration folder stands for the user's (see CMakeLists.txt).
TEST(AppRootPreferences, WithoutAStoreTheRootOpensItsOwnOnTheUsersFile) {
  AppRoot root;
  EXPECT_EQ(root.services().preferences.file(), prefs::Preferences::userFile());
  // Its own: another root opens another.
  AppRoot other;
  EXPECT_NE(&root.services().preferences, &other.services().preferences);
}

}  // namespace
}  // namespace ov
