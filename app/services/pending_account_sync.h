#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/prefs/preferences.h"

namespace ov {

// An upload the user set off on whose genome has not reached the login yet.
struct PendingUpload {
  std::string kind;  // "microarray" or "wgs"
  async::Clock::WallTime at;
  std::set<std::string> known;  // the login's genome ids when the first upload was marked

  bool isWholeGenome() const { return kind == "wgs"; }
};

// Remembers in the preferences that an upload was started, until its genome shows up or its
// waiting window (3 h, 24 h for whole-genome data) has passed.
class PendingAccountSync {
 public:
  static constexpr const char* kPreferencesKey = "pending_account_sync";
  static constexpr std::chrono::seconds kMicroarrayWindow{10'800};
  static constexpr std::chrono::seconds kWgsWindow{86'400};

  // The login's current genome ids, none when they cannot be read.
  using CurrentCustIds = std::function<async::Task<std::optional<std::set<std::string>>>()>;

  // A counter raised by one after every successful mark; listeners run synchronously.
  class Changes {
   public:
    using Listener = std::function<void()>;
    int value() const { return value_; }
    std::size_t addListener(Listener listener);
    void removeListener(std::size_t id);
    void raise();

   private:
    int value_ = 0;
    std::size_t nextId_ = 0;
    std::map<std::size_t, Listener> listeners_;
  };

  PendingAccountSync(prefs::Preferences& preferences, async::Clock& clock,
                     CurrentCustIds currentCustIds);
  PendingAccountSync(const PendingAccountSync&) = delete;
  PendingAccountSync& operator=(const PendingAccountSync&) = delete;

  // Never fails outward; a mark whose account list cannot be read writes nothing.
  async::Task<void> markUploadStarted(std::string kind);
  // The pending upload that still applies to a login with these genome ids, or none (an expired
  // or outdated entry is removed).
  std::optional<PendingUpload> check(const std::vector<std::string>& custIds);

  Changes& changes() { return changes_; }

  static std::chrono::seconds windowFor(const std::string& kind);

 private:
  std::optional<PendingUpload> read();

  prefs::Preferences& preferences_;
  async::Clock& clock_;
  CurrentCustIds currentCustIds_;
  Changes changes_;
};

}  // namespace ov
