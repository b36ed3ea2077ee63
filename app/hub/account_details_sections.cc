/*
 * Decides which tiles the genome hub shows, and reads the two small answers that go with them: the
 * one-time jumps and the state of a report request. buildHubSections() runs a SectionBuilder once
 * over the inputs; its steps append tiles in display order, list the key of each unlocked report
 * in reportKeys and store a screen configuration for each legacy report. planHubJumps() later
 * searches those keys to find the report to open. Apart from the jump markers, which the caller
 * keeps between builds, nothing is remembered from one call to the next.
 */
#include "app/hub/account_details_sections.h"

#include <algorithm>

#include "app/l10n/app_localizations.h"
#include "app/legacy_reports/legacy_report_source.h"
#include "app/legacy_reports/legacy_reports_beta.h"

namespace ov {
namespace {

// An absent flag counts as false. Where absent and false must differ, as for detox in build(), the
// optional is tested directly.
bool isTrue(const std::optional<bool>& flag) {
  return flag.value_or(false);
}

// One legacy report tile and its screen. The key also picks the special cases in legacyTile(), so
// renaming one means changing it there too. The flag member is read only in the loop over
// kYourReportPanels; for the panels outside that array build() passes the condition itself.
struct LegacyPanel {
  const char* key;
  std::optional<bool> (AccountDetails::*flag)() const;
  const char* tileTitle;
  const char* icon;
  const char* screenTitle;
  const char* searchHint;
  bool imputation;
};

// Nine panels of Your Reports, then detox of Free Reports, in tile order.
const LegacyPanel kNutrition{"nutrition",
                             &AccountDetails::has_nutrition_access,
                             "Omnivex Nutrition Report",
                             "restaurant_menu",
                             "Omnivex Nutrition Report",
                             "Search genes, supplements or foods",
                             true};
// Row order is tile order. A new row needs no other code unless its variants, side effects or
// actions differ from the defaults in legacyTile().
const LegacyPanel kYourReportPanels[] = {
    {"carrier", &AccountDetails::has_carrier_access, "Carrier Status Panel", "family_restroom",
     "Carrier Status & Drug Response", "Search conditions, drugs, genes or SNPs", false},
    {"celiac", &AccountDetails::has_celiac_access, "Celiac Panel", "grain", "Celiac Panel",
     "Search genes, SNPs or HLA types", true},
    {"depression", &AccountDetails::has_depression_access, "Depression Panel",
     "psychology_outlined", "Depression Panel", "Search genes, drugs, SNPs or study text", true},
    {"fitness", &AccountDetails::has_fitness_access, "Fitness Panel", "fitness_center",
     "Fitness Panel", "Search genes, SNPs or topics (tendon, VO2, power...)", true},
    {"dentistry", &AccountDetails::has_dentistry_access, "Dentistry Panel",
     "sentiment_satisfied_alt", "Dentistry Panel",
     "Search genes, SNPs or topics (enamel, saliva...)", true},
    {"lactation", &AccountDetails::has_lactation_access, "Lactation Panel", "child_care",
     "Lactation Panel", "Search genes, SNPs, nutrients or study text", true},
    {"critical_basic", &AccountDetails::has_critical_basic_access, "Critical Genetics Basic Panel",
     "health_and_safety_outlined", "Critical Genetics Basic Panel",
     "Search conditions, genes or SNPs", true},
};
// Stands outside the array because build() places the v2 tile between the last row and this one.
const LegacyPanel kCriticalWgs{"critical_wgs",
                               &AccountDetails::has_critical_wgs_access,
                               "WGS Critical Genetics Panel",
                               "health_and_safety",
                               "WGS Critical Genetics Panel",
                               "Search conditions, genes or variants",
                               false};
// Names the same access flag as nutrition, but build() shows this panel when that flag is false.
const LegacyPanel kDetox{"detox",
                         &AccountDetails::has_nutrition_access,
                         "Detoxification & Methylation Panel",
                         "water_drop_outlined",
                         "Detoxification & Methylation Panel",
                         "Search genes, supplements or foods",
                         true};

// Made for a single build: it keeps references to the inputs and texts, and build() moves the
// result out.
class SectionBuilder {
 public:
  SectionBuilder(const HubInputs& inputs, const AppLocalizations& l10n) : in_(inputs), l10n_(l10n) {
    // Two sources are used here: microarray_ follows the type the genome list passed,
    // accountVariants_ the type in the record. A "Microarray" account whose imputed flag is absent
    // gets imputationAction_ true; any other type gets false.
    imputed_ = isTrue(in_.record.imputed());
    microarray_ = in_.accountType == "Microarray";
    imputationAction_ = microarray_ && !imputed_;
    accountVariants_ = CustomerLegacyReportSource::variantsFor(
        in_.record.account_type().value_or(""), in_.record.imputed());
  }

  // The order of these calls is the order of the tiles within a section and of the keys in
  // reportKeys.
  HubSections build() {
    legacyTile(HubSection::yourReports, kNutrition, isTrue(in_.record.has_nutrition_access()));
    for (const LegacyPanel& panel : kYourReportPanels) {
      legacyTile(HubSection::yourReports, panel, isTrue((in_.record.*panel.flag)()));
    }
    criticalV2();
    legacyTile(HubSection::yourReports, kCriticalWgs, isTrue(in_.record.has_critical_wgs_access()));
    if (isTrue(in_.record.has_true_detox_pgx_access())) {
      // Listed in reportKeys like the other open reports, but without an entry in legacyScreens,
      // since the wizard is not a legacy report screen.
      file("pgx");
      add(HubSection::yourReports, {"WGS True Detox & Dosevia (PGx) Panel",
                                    "medication_outlined",
                                    {},
                                    {},
                                    false,
                                    false,
                                    {HubTarget::Kind::pgxWizard, "pgx"}});
    }
    imputedOnly(HubSection::yourReports, "histamine", in_.record.has_histamine_access(),
                "Histamine Panel", "local_florist_outlined", HubTarget::Kind::histamineReport, {});
    imputedOnly(HubSection::yourReports, "skincare", in_.record.has_skincare_access(),
                "Skincare Panel", "face_retouching_natural", HubTarget::Kind::skincareReport, {});
    hormone();

    const std::optional<bool> nutrition = in_.record.has_nutrition_access();
    // Detox needs an explicit false. Access true gives the nutrition tile alone, false gives detox
    // alone, and an absent flag gives neither.
    legacyTile(HubSection::freeReports, kDetox, nutrition.has_value() && !*nutrition);
    imputedOnly(HubSection::freeReports, "pinnacor", in_.record.has_pinnacor_access(),
                "Pinnacor Panel", "bolt", HubTarget::Kind::pinnacorReport, l10n_.badgeFree());

    tools();
    yourData();
    // result_ is a member, so without the move it would be copied.
    return std::move(result_);
  }

 private:
  void add(HubSection section, HubTile tile) {
    // The enum value is the index, so the order of HubSection must match the four slots of tiles
    // and the section titles.
    result_.tiles[static_cast<std::size_t>(section)].push_back(std::move(tile));
  }
  void file(const std::string& key) { result_.reportKeys.push_back(key); }

  // Takes the place of a report that needs imputed data. Callers do not list its key in
  // reportKeys, and closing the request screen reloads the record, so a changed imputed flag shows
  // up in the next build.
  HubTile lockedTile(std::string title, std::string icon, std::optional<std::string> badge) {
    return {std::move(title),
            std::move(icon),
            l10n_.idLockedImputation(),
            std::move(badge),
            false,
            true,
            {HubTarget::Kind::imputationRequest, "", HubTarget::OnReturn::reloadDetails}};
  }

  // Builds the screen configuration first, then chooses between the visual report and the page of
  // older reports. Both cases store the configuration and list the key.
  void legacyTile(HubSection section, const LegacyPanel& panel, bool shown) {
    if (!shown) {
      return;
    }
    const std::string key = panel.key;
    LegacyScreenConfig config;
    config.panel = key;
    config.title = panel.screenTitle;
    config.sourcePanel = key;
    config.variants = accountVariants_;
    config.recordAccountType = in_.record.account_type().value_or("");
    config.imputed = imputed_;
    // These three panels replace the account's variants with fixed ones. For critical_basic an
    // imputed account gets "imputed" and then "microarray", any other account "microarray" alone.
    if (key == "carrier") {
      config.variants = {"microarray"};
    } else if (key == "critical_basic") {
      config.variants = imputed_ ? std::vector<std::string>{"imputed", "microarray"}
                                 : std::vector<std::string>{"microarray"};
    } else if (key == "critical_wgs") {
      config.variants = {"wgs"};
    }
    config.withSideEffects = key == "depression";
    config.searchHint = panel.searchHint;
    // Needs both the panel's own flag and an account that can still be imputed, so carrier, whose
    // flag is false, never offers it.
    config.imputationAction = panel.imputation && imputationAction_;
    config.askAction = in_.chatConfigured;
    config.pgxAction = key == "carrier" && isTrue(in_.record.has_true_detox_pgx_access());

    std::optional<std::string> badge;
    HubTarget target{HubTarget::Kind::legacyReport, key};
    // config is moved from here on; the code below must use key, which is a separate string.
    result_.legacyScreens[key] = std::move(config);
    // Testers see the visual report before its release. Detox replaces the usual badge: the free
    // badge once released, "BETA" for a tester before that.
    if (LegacyReportsBeta::isReleased(key) || in_.reportBetaEnabled) {
      badge = LegacyReportsBeta::badgeFor(key);
      if (key == "detox") {
        badge = LegacyReportsBeta::isReleased("detox") ? l10n_.badgeFree() : "BETA";
      }
    } else {
      // The page of older reports stands in for the visual report.
      target.kind = HubTarget::Kind::legacyLinksPage;
      badge = key == "detox" ? std::optional<std::string>(l10n_.badgeFree()) : std::nullopt;
    }
    file(key);
    add(section, {panel.tileTitle, panel.icon, {}, badge, false, false, target});
  }

  // For beta testers only, and independent of the record's access flags. An absent account type
  // does not equal "WGS", so such a record still gets the tile.
  void criticalV2() {
    if (!in_.reportBetaEnabled || in_.record.account_type() == "WGS") {
      return;
    }
    LegacyScreenConfig config;
    config.panel = "critical_basic_v2";
    config.title = "Critical Genetics Basic v2";
    // The panel has a key of its own but takes its source from critical_basic, so the two screens
    // keep separate entries in legacyScreens.
    config.sourcePanel = "critical_basic";
    config.variants = {"v2"};
    config.hasSample = false;
    config.searchHint = "Search conditions, genes or variants";
    config.hasPdf = false;
    // Copied, not moved, because config.panel is still read below.
    result_.legacyScreens[config.panel] = config;
    file(config.panel);
    add(HubSection::yourReports, {"Critical Genetics Basic v2",
                                  "health_and_safety_outlined",
                                  {},
                                  "BETA",
                                  false,
                                  false,
                                  {HubTarget::Kind::legacyReport, config.panel}});
  }

  // Histamine, skincare and Pinnacor: open when imputed, locked for chip data not yet imputed.
  void imputedOnly(HubSection section, const std::string& key, const std::optional<bool>& flag,
                   const std::string& title, const std::string& icon, HubTarget::Kind kind,
                   std::optional<std::string> badge) {
    if (!isTrue(flag)) {
      return;
    }
    // Imputed is tested first, so an imputed account opens the report whatever its type. An
    // account that is neither imputed nor "Microarray" gets no tile, even with the flag true.
    if (imputed_) {
      file(key);
      add(section, {title, icon, {}, badge, false, false, {kind, key}});
    } else if (microarray_) {
      add(section, lockedTile(title, icon, badge));
    }
  }

  // Unlike imputedOnly(), this opens for "WGS" without imputation, and a completed beta request
  // can stand in for access. Ready without access on an imputed account gives an open tile marked
  // "BETA"; access on a "Microarray" account not yet imputed gives the locked tile; ready alone on
  // that same account gives nothing.
  void hormone() {
    const bool access = isTrue(in_.record.has_hormone_access());
    if ((access || in_.betaHormoneReady) && (imputed_ || in_.accountType == "WGS")) {
      file("hormone");
      add(HubSection::yourReports, {"Hormone Panel",
                                    "science_outlined",
                                    {},
                                    access ? std::nullopt : std::optional<std::string>("BETA"),
                                    false,
                                    false,
                                    {HubTarget::Kind::hormoneReport, "hormone"}});
    } else if (microarray_ && access && !imputed_) {
      add(HubSection::yourReports, lockedTile("Hormone Panel", "science_outlined", std::nullopt));
    }
  }

  // Genome explorer and vitamin lab are there for every account; the chat and the watch depend on
  // the inputs.
  void tools() {
    if (in_.chatConfigured) {
      add(HubSection::tools, {l10n_.toolAskAboutReports(),
                              "forum_outlined",
                              {},
                              {},
                              false,
                              false,
                              {HubTarget::Kind::reportChat}});
    }
    add(HubSection::tools, {l10n_.toolExploreGenome(),
                            "travel_explore",
                            {},
                            {},
                            false,
                            false,
                            {HubTarget::Kind::genomeExplorer}});
    if (in_.watchLinkEnabled) {
      add(HubSection::tools, {l10n_.toolConnectGarmin(),
                              "watch_outlined",
                              {},
                              {},
                              false,
                              false,
                              {HubTarget::Kind::garminWatch}});
    }
    // Tiles are filled by position: title, icon, subtitle, badge, external, locked, target. The
    // true here is external, the one after it locked.
    add(HubSection::tools, {l10n_.toolVitaminLab(),
                            "local_pharmacy_outlined",
                            {},
                            {},
                            true,
                            false,
                            {HubTarget::Kind::partnerFormula}});
  }

  // Stays empty for types other than "Microarray". Not imputed with TOTP on gives the request tile
  // and the uploaded download; imputed with TOTP off gives just the locked tile.
  void yourData() {
    if (!microarray_) {
      return;
    }
    if (!imputed_) {
      add(HubSection::yourData,
          {l10n_.idRequestImputation(),
           "auto_fix_high",
           {},
           {},
           false,
           false,
           {HubTarget::Kind::imputationRequest, "", HubTarget::OnReturn::reloadDetails}});
    }
    if (in_.totpEnabled) {
      add(HubSection::yourData, {l10n_.idDownloadUploaded(),
                                 "download_outlined",
                                 {},
                                 {},
                                 false,
                                 false,
                                 {HubTarget::Kind::uploadedDataDownload}});
      if (imputed_) {
        add(HubSection::yourData, {l10n_.idDownloadImputed(),
                                   "cloud_download_outlined",
                                   {},
                                   {},
                                   false,
                                   false,
                                   {HubTarget::Kind::imputedDataDownload}});
      }
    } else {
      // One locked tile replaces the downloads and leads to the profile. On return the preference
      // is read again, so the downloads appear once TOTP is on.
      add(HubSection::yourData,
          {l10n_.idRawDownloads(),
           "lock_outline",
           l10n_.idRawDownloadsLocked(),
           {},
           false,
           true,
           {HubTarget::Kind::profile, "", HubTarget::OnReturn::reloadMfaPreference}});
    }
  }

  const HubInputs& in_;
  const AppLocalizations& l10n_;
  bool imputed_ = false;
  bool microarray_ = false;
  bool imputationAction_ = false;
  std::vector<std::string> accountVariants_;
  HubSections result_;
};

}  // namespace

HubSections buildHubSections(const HubInputs& inputs, const AppLocalizations& l10n) {
  return SectionBuilder(inputs, l10n).build();
}

HubJumps planHubJumps(const HubSections& sections, bool openPathway, bool openChat,
                      bool chatConfigured, HubJumpMarkers& markers) {
  HubJumps jumps;
  if (openPathway && !markers.pathwayOpened) {
    // Marked even when there is nothing to open, so a reload does not try again.
    markers.pathwayOpened = true;
    // Nutrition is looked for first. Keys of locked tiles are not in reportKeys, so a jump never
    // lands on one.
    for (const char* key : {"nutrition", "detox"}) {
      if (std::find(sections.reportKeys.begin(), sections.reportKeys.end(), key) !=
          sections.reportKeys.end()) {
        jumps.pathwayKey = key;
        break;
      }
    }
  }
  // Unlike the pathway, the chat is marked only when it is opened. If it is not configured yet, a
  // later build can still make the jump.
  if (chatConfigured && openChat && !markers.chatOpened) {
    markers.chatOpened = true;
    jumps.chat = true;
  }
  return jumps;
}

// Steps down through the answer and gives false as soon as a level is missing or has the wrong
// type. With found true and reportRequest holding the text {"status":"completed"}, the text is
// decoded and the result is true.
bool reportRequestCompleted(const json::Json& data) {
  // Data that is itself a string is parsed first; malformed text throws, which
  // checkBetaHormoneReport() catches.
  const json::Json decoded = data.is_string() ? json::Json::parse(data.get<std::string>()) : data;
  if (!decoded.is_object()) {
    return false;
  }
  const auto answer = decoded.find("getReportRequestSecure");
  if (answer == decoded.end() || !answer->is_object()) {
    return false;
  }
  const auto found = answer->find("found");
  const auto request = answer->find("reportRequest");
  // The order matters: each iterator is compared with end() before it is read. found must be the
  // JSON value true, not a text saying so.
  if (found == answer->end() || *found != true || request == answer->end() || request->is_null()) {
    return false;
  }
  const json::Json value = json::decodeJsonText(*request);
  if (!value.is_object()) {
    return false;
  }
  const auto status = value.find("status");
  // An exact match, so any other status or spelling counts as not completed.
  return status != value.end() && *status == "completed";
}

// Both limits belong to the wider layout: 900 gives three columns, 899 two, 600 two and 599 one.
int hubSectionColumns(double width) {
  if (width >= 900) {
    return 3;
  }
  return width >= 600 ? 2 : 1;
}

}  // namespace ov
