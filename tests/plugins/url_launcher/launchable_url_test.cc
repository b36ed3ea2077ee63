#include "plugins/url_launcher/launchable_url.h"

#include <gtest/gtest.h>

namespace ov::plugins {
namespace {

TEST(LaunchableUrlTest, OnlyHttpHttpsAndMailtoAddressesAreLaunchable) {
  struct Case {
    const char* url;
    std::optional<std::string> scheme;
  };
  const Case cases[] = {
      {"https://orvanta.example/retrieveReports/v2.4/index.html#/getReports", "https"},
      {"http://127.0.0.1:47350/page", "http"},
      {"HTTPS://Orvanta.Example/", "https"},
      {"mailto:support@orvanta.example?subject=Help", "mailto"},
      {"https:///no-host", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"ftp://files.example/genome.vcf", std::nullopt},
      {"orvanta.example/page", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launchableScheme(c.url), c.scheme) << c.url;
  }
}

}  // namespace
}  // namespace ov::plugins
