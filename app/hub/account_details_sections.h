#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/models/account_details.h"
#include "platform/json/json_text.h"

namespace ov {

class AppLocalizations;

// The hub's four sections as plain values: which tile exists under which condition, what it
// shows and what it opens. The hub's view turns targets into screens.

enum class HubSection { yourReports, freeReports, tools, yourData };

// What a tile opens.
struct HubTarget {
  enum class Kind {
    legacyReport,     // a LegacyReportScreen configured by `legacyScreens[panel]`
    legacyLinksPage,  // the page of the panel's older web reports
    pgxWizard,
    histamineReport,
    skincareReport,
    hormoneReport,
    pinnacorReport,
    imputationRequest,
    reportChat,
    genomeExplorer,
    garminWatch,
    partnerFormula,  // an external web page
    uploadedDataDownload,
    imputedDataDownload,
    profile,
  };
  // Run when the opened screen closes.
  enum class OnReturn { nothing, reloadDetails, reloadMfaPreference };

  Kind kind = Kind::legacyReport;
  std::string panel;
  OnReturn onReturn = OnReturn::nothing;
};

struct HubTile {
  std::string title;
  std::string icon;
  std::optional<std::string> subtitle;
  std::optional<std::string> badge;
  bool external = false;
  bool locked = false;
  HubTarget target;
};

// How the hub configures one legacy report screen.
struct LegacyScreenConfig {
  std::string panel;
  std::string title;
  std::string sourcePanel;
  std::vector<std::string> variants;
  // The record's account type and imputed flag, for the page of older reports.
  std::string recordAccountType;
  bool imputed = false;
  // The depression report carries its side-effect report as companion "side_effects".
  bool withSideEffects = false;
  bool hasSample = true;
  std::string searchHint;
  bool imputationAction = false;
  bool askAction = false;
  // The carrier view opens the genome's full pharmacogenomic panel.
  bool pgxAction = false;
  bool hasPdf = true;
};

struct HubInputs {
  std::string custID;
  std::string accountType;  // as the genome list passed it
  std::string gender;
  AccountDetails record;
  std::optional<std::string> email;
  bool totpEnabled = false;
  bool betaHormoneReady = false;
  bool chatConfigured = false;
  bool watchLinkEnabled = false;
  // The user is one of the installation's report beta testers.
  bool reportBetaEnabled = false;
};

struct HubSections {
  std::array<std::vector<HubTile>, 4> tiles;
  // Panel keys of the tiles shown unlocked, in tile order.
  std::vector<std::string> reportKeys;
  std::map<std::string, LegacyScreenConfig> legacyScreens;

  const std::vector<HubTile>& of(HubSection section) const {
    return tiles[static_cast<std::size_t>(section)];
  }
};

HubSections buildHubSections(const HubInputs& inputs, const AppLocalizations& l10n);

// The one-time jumps a hub opened from a home banner asks for; each is tried on the first build
// that can perform it and never again.
struct HubJumpMarkers {
  bool pathwayOpened = false;
  bool chatOpened = false;
};
struct HubJumps {
  std::optional<std::string> pathwayKey;  // the report to open: nutrition, else detox
  bool chat = false;
};
HubJumps planHubJumps(const HubSections& sections, bool openPathway, bool openChat,
                      bool chatConfigured, HubJumpMarkers& markers);

// Whether the data of a getReportRequestSecure answer names a completed request. The request
// may arrive as JSON text, wrapped once or more. Throws when the data is not JSON.
bool reportRequestCompleted(const json::Json& data);

// Columns of a section grid for the width the section is given.
int hubSectionColumns(double width);

}  // namespace ov
