/*
 * Checks how an account's JSON record, its account type and a few switches turn into hub tiles,
 * legacy report screens and one-time jumps. Most cases go through the fixture's build(), which
 * parses the record, works out the beta flag from the email and passes everything to
 * buildHubSections(). The result is then read from two sides: tiles by section and title, and
 * screen settings by panel key. Jump planning takes such a built result plus markers that the
 * caller keeps between calls. The parsing of a report request answer and the column count by width
 * are checked on plain values.
 */
#include "app/hub/account_details_sections.h"

#include <gtest/gtest.h>

#include "app/l10n/lookup_app_localizations.h"
#include "app/legacy_reports/legacy_report_source.h"
#include "app/legacy_reports/legacy_reports_beta.h"
#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

using json::Json;

// GoogleTest constructs a new fixture for each test, so settings and localizations are not carried
// from one case to the next. Tests look tiles up by their displayed English text, so a changed
// English string breaks them even when the section logic is the same.
class AccountDetailsSectionsTest : public ::testing::Test {
 protected:
  // The installation's report beta testers.
  const settings::InstallationSettings settings_ = settings::InstallationSettings::fromJson(
      {{"reportBetaTesters", Json::array({"tester@orvanta.example"})}});

  // The account type is a separate argument and is not read from the record: a whole genome case
  // has to put "WGS" in the record and pass it here too, or the two disagree. The record is taken
  // by value, so adding the customer id leaves the caller's copy as it was.
  HubSections build(Json record, std::string accountType = "Microarray",
                    std::optional<std::string> email = std::nullopt, bool totp = false,
                    bool betaHormone = false, bool chat = true) {
    record["custID"] = "G1";
    // Has to run before the inputs are put together, because the email is moved from there.
    const bool beta = LegacyReportsBeta::isEnabledFor(email, settings_);
    // The values are matched by position, and several neighbours are plain booleans, so a swapped
    // pair would still compile.
    HubInputs inputs{"G1",
                     std::move(accountType),
                     "female",
                     AccountDetails::fromJson(record),
                     std::move(email),
                     totp,
                     betaHormone,
                     chat,
                     false,
                     beta};
    return buildHubSections(inputs, *l10n_);
  }

  // Keeps the order of the tiles, so comparing with a full list checks order and absence of extras
  // as well as presence.
  static std::vector<std::string> titles(const std::vector<HubTile>& tiles) {
    std::vector<std::string> out;
    for (const HubTile& tile : tiles) {
      out.push_back(tile.title);
    }
    return out;
  }

  // Returns the first tile with exactly this title, or null when the section has none. The pointer
  // refers to a tile of the given sections, so callers hold the result of build() in a named
  // variable for as long as they use it.
  static const HubTile* find(const HubSections& sections, HubSection section,
                             const std::string& title) {
    for (const HubTile& tile : sections.of(section)) {
      if (tile.title == title) {
        return &tile;
      }
    }
    return nullptr;
  }

  std::unique_ptr<AppLocalizations> l10n_ = lookupAppLocalizations("en");
};

TEST_F(AccountDetailsSectionsTest, NutritionFlagDecidesNutritionOrFreeDetox) {
  // The flag has three states: true gives the nutrition report, false gives the free detox panel,
  // and a missing flag gives neither. Absent must therefore not be read as false.
  HubSections on = build({{"account_type", "Microarray"}, {"has_nutrition_access", true}});
  EXPECT_TRUE(find(on, HubSection::yourReports, "Omnivex Nutrition Report"));
  EXPECT_TRUE(on.of(HubSection::freeReports).empty());

  HubSections off = build({{"account_type", "Microarray"}, {"has_nutrition_access", false}});
  EXPECT_FALSE(find(off, HubSection::yourReports, "Omnivex Nutrition Report"));
  const HubTile* detox = find(off, HubSection::freeReports, "Detoxification & Methylation Panel");
  // ASSERT ends the test here on null, before the next line dereferences the pointer.
  ASSERT_TRUE(detox);
  EXPECT_EQ(detox->badge, "FREE");

  HubSections unset = build({{"account_type", "Microarray"}});
  EXPECT_FALSE(find(unset, HubSection::yourReports, "Omnivex Nutrition Report"));
  EXPECT_TRUE(unset.of(HubSection::freeReports).empty());
}

// Gives one key per variant, in variant order. For critical_basic with variants "imputed" and
// "microarray", the result is critical_basic_imputed_G1.json followed by
// critical_basic_microarray_G1.json, both under reports/legacy/critical_basic/. The "G1" has to
// match the id that build() writes into the record.
std::vector<std::string> keysOf(const LegacyScreenConfig& config) {
  std::vector<std::string> keys;
  for (const std::string& variant : config.variants) {
    keys.push_back(CustomerLegacyReportSource::storageKey(config.sourcePanel, variant, "G1"));
  }
  return keys;
}

TEST_F(AccountDetailsSectionsTest, StorageKeysOfCarrierAndCriticalBasicIgnoreTheAccountType) {
  using V = std::vector<std::string>;
  // Carrier uses the microarray key in all rows. Critical basic puts an imputed key ahead of the
  // microarray one whenever the record says imputed, even for WGS. Celiac does follow the account
  // type: an imputed chip gets imputed then microarray, while WGS gets only the wgs key, imputed
  // or not.
  const struct {
    const char* name;
    Json record;
    std::string accountType;
    V carrier;
    V criticalBasic;
    V celiac;
  } cases[] = {
      {"chip",
       {{"account_type", "Microarray"}, {"imputed", false}},
       "Microarray",
       {"reports/legacy/carrier/carrier_microarray_G1.json"},
       {"reports/legacy/critical_basic/critical_basic_microarray_G1.json"},
       {"reports/legacy/celiac/celiac_microarray_G1.json"}},
      {"imputed chip",
       {{"account_type", "Microarray"}, {"imputed", true}},
       "Microarray",
       {"reports/legacy/carrier/carrier_microarray_G1.json"},
       {"reports/legacy/critical_basic/critical_basic_imputed_G1.json",
        "reports/legacy/critical_basic/critical_basic_microarray_G1.json"},
       {"reports/legacy/celiac/celiac_imputed_G1.json",
        "reports/legacy/celiac/celiac_microarray_G1.json"}},
      {"WGS",
       {{"account_type", "WGS"}},
       "WGS",
       {"reports/legacy/carrier/carrier_microarray_G1.json"},
       {"reports/legacy/critical_basic/critical_basic_microarray_G1.json"},
       {"reports/legacy/celiac/celiac_wgs_G1.json"}},
      {"imputed WGS record",
       {{"account_type", "WGS"}, {"imputed", true}},
       "WGS",
       {"reports/legacy/carrier/carrier_microarray_G1.json"},
       {"reports/legacy/critical_basic/critical_basic_imputed_G1.json",
        "reports/legacy/critical_basic/critical_basic_microarray_G1.json"},
       {"reports/legacy/celiac/celiac_wgs_G1.json"}},
  };
  for (const auto& c : cases) {
    // The table is const, so each row's record is copied before the three access flags are added;
    // the screens looked up below depend on them.
    Json record = c.record;
    record["has_carrier_access"] = true;
    record["has_critical_basic_access"] = true;
    record["has_celiac_access"] = true;
    const HubSections sections = build(record, c.accountType);
    EXPECT_EQ(keysOf(sections.legacyScreens.at("carrier")), c.carrier) << c.name;
    EXPECT_EQ(keysOf(sections.legacyScreens.at("critical_basic")), c.criticalBasic) << c.name;
    EXPECT_EQ(keysOf(sections.legacyScreens.at("celiac")), c.celiac) << c.name;
    // Holds for the chip that is not imputed as well, where the celiac screen does offer
    // imputation.
    EXPECT_FALSE(sections.legacyScreens.at("carrier").imputationAction) << c.name;
  }
}

TEST_F(AccountDetailsSectionsTest, OnlyTheCarrierViewOfAGenomeWithThePgxPanelOpensIt) {
  // Celiac is built from the same record as a control: the flag must reach the carrier screen
  // alone.
  for (const bool pgx : {true, false}) {
    const HubSections sections = build({{"account_type", "WGS"},
                                        {"has_carrier_access", true},
                                        {"has_celiac_access", true},
                                        {"has_true_detox_pgx_access", pgx}},
                                       "WGS");
    EXPECT_EQ(sections.legacyScreens.at("carrier").pgxAction, pgx);
    EXPECT_FALSE(sections.legacyScreens.at("celiac").pgxAction);
  }
  // This record names neither an account type nor the panel flag, and build() passes its default
  // "Microarray", so the action stays off.
  const HubSections without = build({{"has_carrier_access", true}});
  EXPECT_FALSE(without.legacyScreens.at("carrier").pgxAction);
}

TEST_F(AccountDetailsSectionsTest, VariantsOfTheLegacySources) {
  HubSections wgs = build({{"account_type", "WGS"},
                           {"has_critical_basic_access", true},
                           {"has_carrier_access", true},
                           {"has_celiac_access", true}},
                          "WGS");
  using V = std::vector<std::string>;
  EXPECT_EQ(wgs.legacyScreens.at("critical_basic").variants, V{"microarray"});
  EXPECT_EQ(wgs.legacyScreens.at("carrier").variants, V{"microarray"});
  EXPECT_EQ(wgs.legacyScreens.at("celiac").variants, V{"wgs"});
  EXPECT_FALSE(wgs.legacyScreens.at("carrier").imputationAction);

  HubSections imputed = build({{"account_type", "Microarray"},
                               {"imputed", true},
                               {"has_critical_basic_access", true},
                               {"has_depression_access", true}});
  // The parentheses around the list are needed: without them the preprocessor would split the
  // macro argument at the comma inside the braces.
  EXPECT_EQ(imputed.legacyScreens.at("critical_basic").variants, (V{"imputed", "microarray"}));
  EXPECT_TRUE(imputed.legacyScreens.at("depression").withSideEffects);
  EXPECT_FALSE(imputed.legacyScreens.at("depression").imputationAction);
}

TEST_F(AccountDetailsSectionsTest, ChipDataNotImputedLocksTheImputedOnlyPanels) {
  HubSections sections = build({{"account_type", "Microarray"},
                                {"imputed", false},
                                {"has_histamine_access", true},
                                {"has_skincare_access", true},
                                {"has_hormone_access", true},
                                {"has_pinnacor_access", true},
                                {"has_celiac_access", true}});
  // Having access is not enough here: with imputed false the tile stays in its section but is
  // locked, and its subtitle says what to do. Coming back from its target reloads the details.
  for (const char* title : {"Histamine Panel", "Skincare Panel", "Hormone Panel"}) {
    const HubTile* tile = find(sections, HubSection::yourReports, title);
    ASSERT_TRUE(tile) << title;
    EXPECT_TRUE(tile->locked);
    EXPECT_EQ(tile->subtitle, "Requires imputed data. Tap to request imputation.");
    EXPECT_EQ(tile->badge, std::nullopt);
    EXPECT_EQ(tile->target.onReturn, HubTarget::OnReturn::reloadDetails);
  }
  const HubTile* pinnacor = find(sections, HubSection::freeReports, "Pinnacor Panel");
  ASSERT_TRUE(pinnacor);
  EXPECT_TRUE(pinnacor->locked);
  // A locked tile in the free section keeps its badge, unlike the locked ones above, which have
  // none.
  EXPECT_EQ(pinnacor->badge, "FREE");
  // Locked panels must stay out of the report keys although their tiles are shown.
  for (const char* key : {"histamine", "skincare", "hormone", "pinnacor"}) {
    EXPECT_EQ(std::count(sections.reportKeys.begin(), sections.reportKeys.end(), key), 0) << key;
  }
  // Celiac is not among the locked panels; its screen offers the imputation request instead.
  EXPECT_TRUE(sections.legacyScreens.at("celiac").imputationAction);
  EXPECT_TRUE(find(sections, HubSection::yourData, "Request Imputation of Your Genome"));
}

TEST_F(AccountDetailsSectionsTest, WholeGenomeAccountsHaveNoLockedTilesNorData) {
  HubSections sections = build({{"account_type", "WGS"},
                                {"has_histamine_access", true},
                                {"has_pinnacor_access", true},
                                {"has_hormone_access", true}},
                               "WGS");
  EXPECT_TRUE(find(sections, HubSection::yourReports, "Hormone Panel"));
  // For a whole genome these panels are left out entirely instead of being shown locked, even
  // though the record grants access.
  EXPECT_FALSE(find(sections, HubSection::yourReports, "Histamine Panel"));
  EXPECT_FALSE(find(sections, HubSection::freeReports, "Pinnacor Panel"));
  EXPECT_TRUE(sections.of(HubSection::yourData).empty());
}

TEST_F(AccountDetailsSectionsTest, BetaHormoneAndCriticalV2ForTesters) {
  // Differs in letter case from the entry in the settings, so the beta lookup has to match
  // regardless of case.
  const std::string tester = "Tester@Orvanta.example";
  // The record has no hormone access flag, so the tile expected below comes from the beta hormone
  // switch, the last argument.
  HubSections imputed =
      build({{"account_type", "Microarray"}, {"imputed", true}}, "Microarray", tester, false, true);
  const HubTile* hormone = find(imputed, HubSection::yourReports, "Hormone Panel");
  ASSERT_TRUE(hormone);
  EXPECT_EQ(hormone->badge, "BETA");
  const HubTile* v2 = find(imputed, HubSection::yourReports, "Critical Genetics Basic v2");
  ASSERT_TRUE(v2);
  EXPECT_EQ(v2->badge, "BETA");
  EXPECT_EQ(imputed.legacyScreens.at("critical_basic_v2").variants, std::vector<std::string>{"v2"});

  // The beta switch gives a chip without imputation no hormone tile at all, whereas a real access
  // flag would give a locked one.
  HubSections chip = build({{"account_type", "Microarray"}}, "Microarray", tester, false, true);
  EXPECT_FALSE(find(chip, HubSection::yourReports, "Hormone Panel"));
  HubSections wgs = build({{"account_type", "WGS"}}, "WGS", tester, false, true);
  EXPECT_FALSE(find(wgs, HubSection::yourReports, "Critical Genetics Basic v2"));
  HubSections stranger = build({{"account_type", "Microarray"}}, "Microarray", "x@y.z");
  EXPECT_FALSE(find(stranger, HubSection::yourReports, "Critical Genetics Basic v2"));
}

TEST_F(AccountDetailsSectionsTest, DataDownloadsFollowTotp) {
  // With TOTP off, the downloads collapse into a single locked tile, and returning from its target
  // reloads the MFA preference.
  HubSections off = build({{"account_type", "Microarray"}, {"imputed", true}});
  EXPECT_EQ(titles(off.of(HubSection::yourData)), std::vector<std::string>{"Raw Data Downloads"});
  EXPECT_TRUE(off.of(HubSection::yourData)[0].locked);
  EXPECT_EQ(off.of(HubSection::yourData)[0].target.onReturn,
            HubTarget::OnReturn::reloadMfaPreference);

  // With TOTP on, the uploaded data is offered in both cases; the imputed flag decides whether the
  // other tile requests imputation or downloads its result.
  HubSections notImputed = build({{"account_type", "Microarray"}}, "Microarray", {}, true);
  EXPECT_EQ(
      titles(notImputed.of(HubSection::yourData)),
      (std::vector<std::string>{"Request Imputation of Your Genome", "Download My Uploaded Data"}));
  HubSections imputed =
      build({{"account_type", "Microarray"}, {"imputed", true}}, "Microarray", {}, true);
  EXPECT_EQ(titles(imputed.of(HubSection::yourData)),
            (std::vector<std::string>{"Download My Uploaded Data", "Get My Raw Imputed Data"}));
}

TEST_F(AccountDetailsSectionsTest, ReportChatOffMeansNoChatTileAndNoAskAction) {
  // Nutrition access is granted so that there is a legacy screen whose ask action can be compared;
  // only the chat switch differs between the two builds.
  const Json record{{"account_type", "Microarray"}, {"has_nutrition_access", true}};
  HubSections on = build(record);
  EXPECT_TRUE(on.legacyScreens.at("nutrition").askAction);
  HubSections off = build(record, "Microarray", {}, false, false, false);
  EXPECT_FALSE(off.legacyScreens.at("nutrition").askAction);
  EXPECT_EQ(titles(off.of(HubSection::tools)),
            (std::vector<std::string>{"Explore Your Genome", "Get Your VitaminLab Formula"}));
}

TEST_F(AccountDetailsSectionsTest, JumpsHappenOncePerHub) {
  // The expected markers show when a jump counts as used. Asking for a pathway marks it even if
  // there is none to open, but asking for the chat while it is not configured leaves its marker
  // unset, so a later call can still open it.
  const struct {
    const char* name;
    Json record;
    bool openPathway;
    bool openChat;
    bool chatConfigured;
    std::optional<std::string> pathwayKey;
    bool chat;
    HubJumpMarkers after;
  } cases[] = {
      {"nutrition first",
       {{"has_nutrition_access", true}},
       true,
       false,
       true,
       "nutrition",
       false,
       {true, false}},
      {"detox when no nutrition",
       {{"has_nutrition_access", false}},
       true,
       true,
       true,
       "detox",
       true,
       {true, true}},
      {"nothing to open still marks", Json::object(), true, false, true, {}, false, {true, false}},
      {"chat not configured", Json::object(), false, true, false, {}, false, {false, false}},
      {"not asked", {{"has_nutrition_access", true}}, false, false, true, {}, false, {}},
  };
  for (const auto& c : cases) {
    Json record = c.record;
    record["account_type"] = "Microarray";
    const HubSections sections = build(record);
    // Starts blank for each row and is then passed to both calls, since planHubJumps() both reads
    // and updates it.
    HubJumpMarkers markers;
    const HubJumps jumps =
        planHubJumps(sections, c.openPathway, c.openChat, c.chatConfigured, markers);
    EXPECT_EQ(jumps.pathwayKey, c.pathwayKey) << c.name;
    EXPECT_EQ(jumps.chat, c.chat) << c.name;
    EXPECT_EQ(markers.pathwayOpened, c.after.pathwayOpened) << c.name;
    EXPECT_EQ(markers.chatOpened, c.after.chatOpened) << c.name;
    // The next build of the same hub jumps no more.
    const HubJumps again =
        planHubJumps(sections, c.openPathway, c.openChat, c.chatConfigured, markers);
    // In the row without a configured chat, the second call stays quiet because the chat is still
    // not configured, not because of a marker.
    EXPECT_EQ(again.pathwayKey, std::nullopt) << c.name;
    EXPECT_FALSE(again.chat) << c.name;
  }
}

TEST(BetaHormoneCheck, CompletedRequestInAnyWrapping) {
  const Json completed{{"status", "completed"}, {"reportType", "hormone"}};
  const auto answer = [](Json found, Json request) {
    return Json{{"getReportRequestSecure", {{"found", found}, {"reportRequest", request}}}};
  };
  // Both the request and the whole answer may arrive as JSON text, and the request may be encoded
  // twice: a string whose content is itself a quoted JSON string. Unwrapping must go on until an
  // object appears. The found flag is strict, so the text "true" does not count, and a list
  // holding a completed request is not searched.
  const struct {
    const char* name;
    Json data;
    bool completed;
  } cases[] = {
      {"object", answer(true, completed), true},
      {"text once", answer(true, completed.dump()), true},
      {"text twice", answer(true, Json(completed.dump()).dump()), true},
      {"data as text", Json(answer(true, completed).dump()), true},
      {"not found", answer(false, completed), false},
      {"found as text", answer("true", completed), false},
      {"no request", answer(true, nullptr), false},
      {"pending", answer(true, Json{{"status", "pending"}}), false},
      {"list", answer(true, Json::array({completed})), false},
      {"no field", Json{{"other", 1}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reportRequestCompleted(c.data), c.completed) << c.name;
  }
  // Text that cannot be parsed throws instead of counting as not completed, so callers have to be
  // ready for an exception.
  EXPECT_THROW(reportRequestCompleted(Json("{not json")), std::exception);
}

TEST_F(AccountDetailsSectionsTest, ToolsAndColumns) {
  HubSections sections = build({{"account_type", "Microarray"}});
  // The chat is on by default in build(), which puts the ask tile first; with it off, the other
  // two keep their order.
  EXPECT_EQ(titles(sections.of(HubSection::tools)),
            (std::vector<std::string>{"Ask About Your Reports", "Explore Your Genome",
                                      "Get Your VitaminLab Formula"}));
  EXPECT_TRUE(sections.of(HubSection::tools).back().external);
  // Pairs on both sides of each limit: 600 and 900 already belong to the wider layout, so 599
  // gives one column, 600 and 899 give two, and 900 gives three.
  const std::pair<double, int> widths[] = {{899, 2}, {900, 3}, {599, 1}, {600, 2}};
  for (const auto& [width, columns] : widths) {
    EXPECT_EQ(hubSectionColumns(width), columns) << width;
  }
}

}  // namespace
}  // namespace ov
