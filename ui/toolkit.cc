#include "ui/toolkit.h"

#include <gtkmm/main.h>

#include "platform/assets/asset_bundle.h"
#include "ui/accessible_defaults.h"
#include "ui/bridge_cache.h"
#include "ui/key_listeners.h"
#include "ui/scrolled_showing.h"
#include "ui/theme.h"

namespace ov::ui {

void initToolkit() {
  static bool done = false;
  if (done)
    return;
  if (!gtk_init_check(nullptr, nullptr))
    return;
  Gtk::Main::init_gtkmm_internals();
  installTheme();
  installScrolledShowingState();
  installAccessibleDefaults();
  keepBridgeCacheCurrent();
  deferKeyListenerRemoval();
  done = true;
}

std::string assetPath(std::string_view relative) {
  return (assets::AssetBundle::instance().root() / relative).string();
}

}  // namespace ov::ui
