// The cloud configuration document and the installation settings file: read, or refused with
// the reader's own error; the endpoints derived from an accepted configuration.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cloud/config/cloud_config.h"
#include "cloud/config/configuration_exception.h"
#include "cloud/config/service_endpoints.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/settings_error.h"
#include "tests/fuzz/fuzz_input.h"

namespace fs = std::filesystem;

// Hands the same bytes to two readers in turn: as configuration text in memory, with endpoints
// resolved only once parsing succeeds, then through a temporary file, since the settings loader
// takes a path. A refusal by the first does not skip the second.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ov::fuzz::textOf(data, size);
  try {
    const ov::cloud::CloudConfig config = ov::cloud::CloudConfig::parse(text);
    try {
      (void)ov::cloud::ServiceEndpoints::resolve(config, ov::settings::EndpointOverrides{});
    } catch (const ov::cloud::ConfigurationException&) {
    }
  } catch (const ov::cloud::ConfigurationException&) {
  }

  static const fs::path file =
      fs::temp_directory_path() / ("ov-fuzz-installation-" + std::to_string(::getpid()) + ".json");
  {
    // The block closes the stream, so the bytes reach the file before load opens it; trunc drops
    // what a longer earlier input left there.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  try {
    const auto settings = ov::settings::InstallationSettings::load(file);
    (void)settings.webSiteHost();
  } catch (const ov::settings::SettingsError&) {
  }
  return 0;
}
