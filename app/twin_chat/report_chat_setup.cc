/*
 * Builds the report chat's shared objects in dependency order: the service settings, then the
 * status cache, then the context, which refers to that cache. The cache's fetch function works on
 * a copy of the settings, and the original is moved into the context afterwards, so both use the
 * same address, token source and clock.
 */
#include "app/twin_chat/report_chat_setup.h"

#include "cloud/api/cloud_client.h"
#include "platform/desktop/app_version.h"

namespace ov {

namespace {

// The result keeps a reference to the cloud client and a pointer to the clock, so both must
// outlive every service made from it.
RuraRivaService::Dependencies serviceDependencies(const ReportChatSetup::Dependencies& deps) {
  RuraRivaService::Dependencies service;
  // Without a usable address this is an empty string, which the constructor below takes as the
  // chat not being configured.
  service.baseUrl =
      RuraRivaService::baseUrlFrom(deps.configDocument, deps.settings.endpoints().reportChat)
          .value_or("");
  service.idToken = [&cloud = deps.cloud]() -> async::Task<std::string> {
    auto token = cloud.auth().idToken();
    co_return co_await token;
  };
  service.clock = &deps.clock;
  const std::string version(desktop::appVersion());
  const std::string build(desktop::appBuildNumber());
  // Version 2.1 with build 45 becomes "2.1+45", and without a build just "2.1". With no version
  // the field stays unset, even when a build number exists.
  if (!version.empty())
    service.appVersion = build.empty() ? version : version + "+" + build;
  return service;
}

}  // namespace

ReportChatSetup::ReportChatSetup(Dependencies deps) {
  RuraRivaService::Dependencies service = serviceDependencies(deps);
  // Copied before the settings are moved into the context further down.
  RuraRivaService::Dependencies forStatus = service;
  beta_ = std::make_unique<RuraRivaBeta>(
      RuraRivaBeta::Dependencies{.available = !service.baseUrl.empty(),
                                 .fetchStatus = [forStatus]() -> async::Task<ChatStatus> {
                                   // A client of its own per fetch: the cache outlives every
                                   // screen.
                                   auto client = std::make_unique<RuraRivaService>(forStatus);
                                   // The client is a local of this coroutine, so it lives until
                                   // the awaited answer has arrived.
                                   auto asking = client->status();
                                   co_return co_await asking;
                                 },
                                 .clock = &deps.clock});
  context_ = std::make_unique<ReportChatContext>(
      ReportChatContext{std::move(service), *beta_, deps.timers, deps.preferences, deps.almanix,
                        deps.settings, std::move(deps.openExternal)});
}

}  // namespace ov
