#pragma once

#include <memory>
#include <string_view>

#include "app/twin_chat/report_chat_context.h"
#include "app/twin_chat/rura_riva_beta.h"

namespace ov {

namespace cloud {
class CloudClient;
}

// The report chat's shared parts for the composition root: the base address taken once from the
// configuration document, the one status cache, and the context the chat screens are made with.
class ReportChatSetup {
 public:
  struct Dependencies {
    std::string_view configDocument;
    cloud::CloudClient& cloud;  // the signed-in user's ID token
    async::Clock& clock;
    async::TimerSource& timers;
    prefs::AsyncPreferences& preferences;
    const AlmanixContext& almanix;
    const settings::InstallationSettings& settings;
    std::function<void(Gtk::Widget& context, const std::string& url)> openExternal;
  };

  explicit ReportChatSetup(Dependencies dependencies);

  ReportChatContext& context() { return *context_; }
  RuraRivaBeta& beta() { return *beta_; }
  bool configured() const { return context_->configured(); }

 private:
  std::unique_ptr<RuraRivaBeta> beta_;
  std::unique_ptr<ReportChatContext> context_;
};

}  // namespace ov
