#pragma once

#include <functional>
#include <string>

namespace Gtk {
class Widget;
}
namespace ov::assets {
class AssetBundle;
}
namespace ov::prefs {
class Preferences;
}
namespace ov::settings {
class InstallationSettings;
}
namespace ov::http {
class Client;
}
namespace ov::desktop {
class Launcher;
}

namespace ov {

class SupplementData;
class AlmanixDetectionService;
class SupplementPageStore;

// What the Almanix views and screens use, handed to each of them by whoever creates it. The
// composition root owns the objects (AlmanixServices); a view keeps only this reference.
struct AlmanixContext {
  const assets::AssetBundle& assets;
  SupplementData& supplements;
  AlmanixDetectionService& detection;
  SupplementPageStore& pages;
  prefs::Preferences& preferences;
  const settings::InstallationSettings& settings;
  http::Client& http;
  // The desktop's browser and mail program.
  const desktop::Launcher& launcher;
  // Opens an http, https or mailto address outside the application (the browser, the mail
  // program); other addresses are never passed.
  std::function<void(Gtk::Widget& context, const std::string& url)> openExternal;
};

}  // namespace ov
