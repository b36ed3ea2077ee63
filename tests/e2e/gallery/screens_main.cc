// orvanta_screens: the real program walked screen by screen against a dev cloud, a PNG of each
// screen at each width, in one theme and language, into a gallery folder with an index page.
//   orvanta_screens --out DIR [--theme light|dark] [--language en|de] [--only ID,ID...]
//                   [--widths "360 700 1280"]   (default: 1280 and 700; some screens add 360)
//   orvanta_screens --index DIR    (the index page of the runs written into DIR)
// Needs ORVANTA_BUILD_DIR, ORVANTA_SOURCE_DIR, ORVANTA_DEVCLOUD_ENDPOINTS and a display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/gallery/gallery_index.h"
#include "tests/e2e/gallery/screen_list.h"
#include "tests/e2e/gallery/walk.h"
#include "tests/e2e/gallery/walker.h"
#include "tests/e2e/gallery/widths.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"

namespace {

using namespace ov::gallery;

int usage() {
  std::fprintf(
      stderr,
      "usage: orvanta_screens --out DIR [--theme light|dark] [--language en|de] "
      "[--only ID,ID...] [--widths \"360 700 1280\"]\n       orvanta_screens --index DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Walker::Options options;
  // Run by hand: a screen that does not come within this is recorded as not captured.
  options.patience = std::chrono::seconds(60);
  std::set<std::string> only;
  std::filesystem::path index;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--out")
      options.folder = value;
    else if (flag == "--theme" && (value == "light" || value == "dark"))
      options.theme = value;
    else if (flag == "--language" && (value == "en" || value == "de"))
      options.language = value;
    else if (flag == "--only") {
      std::istringstream ids(value);
      for (std::string id; std::getline(ids, id, ',');)
        only.insert(id);
    } else if (flag == "--widths") {
      const auto widths = parseWidths(value);
      if (!widths) {
        std::fprintf(stderr, "orvanta_screens: --widths \"%s\": window widths in px, 200 to 4000\n",
                     value.c_str());
        return 2;
      }
      options.widths = *widths;
    } else if (flag == "--index")
      index = value;
    else
      return usage();
  }
  if (argc % 2 == 0)
    return usage();
  if (!index.empty()) {
    writeIndex(index);
    return 0;
  }
  const char* source = std::getenv("ORVANTA_SOURCE_DIR");
  if (options.folder.empty() || source == nullptr || std::getenv("ORVANTA_BUILD_DIR") == nullptr)
    return usage();
  std::filesystem::create_directories(options.folder);
  std::filesystem::remove(options.folder /
                          ("manifest-" + options.theme + "-" + options.language + ".tsv"));
  // Every style the program builds on the way is parsed with this hook on.
  options.cssFailures =
      options.folder / ("css-failures-" + options.theme + "-" + options.language + ".txt");
  std::filesystem::remove(options.cssFailures);
  setenv("ORVANTA_CSS_FAILURES", options.cssFailures.c_str(), 1);
  options.knownTiles = listedTiles();

  // The program loads the audit module, which audits each screen as it is pictured.
  const std::filesystem::path module = std::filesystem::path(std::getenv("ORVANTA_BUILD_DIR")) /
                                       "tests/lib/liborvanta_audit_module.so";
  if (std::filesystem::exists(module)) {
    options.auditFolder = options.folder / (".audit-" + options.theme + "-" + options.language);
    std::filesystem::create_directories(options.auditFolder);
    setenv("GTK_MODULES", module.c_str(), 1);
    setenv("ORVANTA_AUDIT_FOLDER", options.auditFolder.c_str(), 1);
  }

  const auto started = std::chrono::steady_clock::now();
  ov::testing::KeyringEnvironment keyring;
  ov::testing::SessionBusHold bus;
  ov::testing::AccessibilityBus accessibility;
  keyring.SetUp();
  bus.SetUp();
  accessibility.SetUp();
  int missing = 0;
  int findings = 0;
  {
    Walker walker(options,
                  Wording(std::filesystem::path(source) / "app/l10n/catalogue", options.language),
                  seededLogins());
    std::list<Screen> screens = galleryScreens();
    missing = walkScreens(walker, screens, only);
    findings = walker.findings();
  }
  if (!options.auditFolder.empty())
    std::filesystem::remove_all(options.auditFolder);
  accessibility.TearDown();
  bus.TearDown();
  keyring.TearDown();
  writeIndex(options.folder);
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::printf("%s %s: %lld s, %d not captured, %d layout audit findings; %s\n",
              options.theme.c_str(), options.language.c_str(),
              static_cast<long long>(seconds.count()), missing, findings,
              (options.folder / "index.html").c_str());
  return missing == 0 ? 0 : 1;
}
