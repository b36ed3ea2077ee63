#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/almanix/almanix_context.h"
#include "app/twin_chat/rura_riva_beta.h"
#include "app/twin_chat/rura_riva_service.h"

namespace Gtk {
class Widget;
}

namespace ov {

namespace async {
class TimerSource;
}
namespace prefs {
class AsyncPreferences;
}
namespace settings {
class InstallationSettings;
}

// What the report chat screens share, made once by the composition root.
struct ReportChatContext {
  // The REST client's settings; baseUrl is empty when the chat is not configured.
  RuraRivaService::Dependencies service;
  RuraRivaBeta& beta;
  async::TimerSource& timers;
  prefs::AsyncPreferences& preferences;
  const AlmanixContext& almanix;
  const settings::InstallationSettings& settings;
  // Opens an http(s) address in the browser.
  std::function<void(Gtk::Widget& context, const std::string& url)> openExternal;

  bool configured() const { return !service.baseUrl.empty(); }
};

// The report screen to open for a cited panel: its own entry, or for "depression_side_effects"
// the "depression" one; none otherwise.
template <class Screens>
const typename Screens::mapped_type* reportEntryFor(const Screens& screens,
                                                    const std::string& panel) {
  auto found = screens.find(panel);
  if (found == screens.end() && panel == "depression_side_effects")
    found = screens.find("depression");
  return found == screens.end() ? nullptr : &found->second;
}

}  // namespace ov
