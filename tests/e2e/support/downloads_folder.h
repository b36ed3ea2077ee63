#pragma once

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace ov::testing {

// Makes `folder` and names it the Downloads folder in the user-dirs.dirs of `configHome` (what a
// program given that XDG_CONFIG_HOME reads as its Downloads folder).
void nameDownloadsFolder(const std::filesystem::path& configHome,
                         const std::filesystem::path& folder);

// A Downloads folder of the test's own for the application running in this process: a fresh
// home whose configuration names it (XDG_CONFIG_HOME), removed with the object.
class OwnDownloadsFolder {
 public:
  OwnDownloadsFolder();
  OwnDownloadsFolder(const OwnDownloadsFolder&) = delete;
  OwnDownloadsFolder& operator=(const OwnDownloadsFolder&) = delete;

  std::filesystem::path path() const { return home_ / "Downloads"; }

 private:
  TempDir home_;
};

}  // namespace ov::testing
