// The pathway effects against the dev cloud: the PDF's bounded wait, the cache that fills once
// the abandoned fetch ends, and the sign-out that empties it.
#include <gtest/gtest.h>

#include <fstream>

#include "app/models/amplify_config.h"
#include "app/pathway_patterns/pattern_pdf_section.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/keyring_session.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using json::Json;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

class PatternDevCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_ = std::make_unique<cloud::CloudClient>(
        cloud::CloudClient::Dependencies{.settings = settings_, .store = keyring_});
    cloud_->configure(amplifyConfig);
    services_ = std::make_unique<PathwayPatternServices>(
        assets_,
        [this](cloud::GraphQLRequest request) {
          ++queries_;
          return cloud_->api().query(std::move(request));
        },
        [this] { return &cloud_->auth(); });
    ASSERT_TRUE(run(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026")).isSignedIn());
  }
  void TearDown() override {
    run(http_.send(http::Request::del(testing::DevCloud::control("/faults"))));
    if (cloud_->auth().isSignedIn())
      run(cloud_->auth().signOut());
    services_.reset();
    cloud_.reset();
  }
  void fault(const Json& rule) {
    http::Request request{http::Method::Post, testing::DevCloud::control("/faults")};
    request.setJson(rule);
    ASSERT_TRUE(run(http_.send(std::move(request))).ok());
  }
  // The chip genome's stored nutrition report, as the dev cloud seeds it.
  LegacyReport report() {
    std::ifstream in(testing::sourceDir() / "devcloud/seed/reports/legacy/nutrition" /
                     (std::string("nutrition_microarray_") + kChipGenome + ".json"));
    return LegacyReport::fromJson(Json::parse(in));
  }

  assets::AssetBundle assets_{testing::sourceDir() / "assets"};
  http::Client http_;
  const settings::InstallationSettings settings_ = testing::DevCloud::installation();
  secure_store::SecureStore keyring_;
  std::unique_ptr<cloud::CloudClient> cloud_;
  std::unique_ptr<PathwayPatternServices> services_;
  int queries_ = 0;
};

TEST_F(PatternDevCloudTest, SlowEffectsLeaveThePdfWithoutTheSectionUntilTheyArrive) {
  fault({{"service", "graphql"},
         {"operation", "getPathwayEffectsSecure"},
         {"delayMs", 25000},
         {"times", 1}});
  testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(run(loadPatternForPdf(report(), kChipGenome, *services_)));
  bool named = false;
  for (const auto& line : diagnostics.lines())
    named = named || line.find("Pathway pattern for PDF failed: timed out") != std::string::npos;
  EXPECT_TRUE(named);
  // The abandoned fetch goes on and fills the cache; the next save carries the section.
  async::runLoopUntil([&] { return services_->effects.cached(kChipGenome); });
  const auto data = run(loadPatternForPdf(report(), kChipGenome, *services_));
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->result->links.empty());
  EXPECT_EQ(queries_, 1);
}

TEST_F(PatternDevCloudTest, SigningOutForgetsTheEffects) {
  const auto effects = run(services_->effects.forCustomer(kChipGenome));
  EXPECT_NE(effects->effect("rs1801133"), nullptr);
  EXPECT_TRUE(services_->effects.cached(kChipGenome));
  run(cloud_->auth().signOut());
  EXPECT_FALSE(services_->effects.cached(kChipGenome));
  ASSERT_TRUE(run(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026")).isSignedIn());
  run(services_->effects.forCustomer(kChipGenome));
  EXPECT_EQ(queries_, 2);
}

}  // namespace
}  // namespace ov
