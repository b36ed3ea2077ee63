#pragma once

#include <sigc++/signal.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/account.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/json/json.h"
#include "platform/text/iso_date_time.h"

namespace ov {

namespace cloud {
class CloudClient;
}

// One genome of a login: an element of `Account.account_data`, its values as decoded.
using GenomeEntry = std::map<std::string, json::Json>;

enum class SortColumn { custID, accountType, gender, creationTime };

// What the list needs to show texts in the user's language.
struct GenomeListTexts {
  std::string locale = "en";
  std::string zoneId;  // empty: the system's zone
  std::string genderMale = "Male";
  std::string genderFemale = "Female";
};

// The text of a field; an absent or null value is the empty text.
std::string entryText(const GenomeEntry& entry, const std::string& key);

// nullopt when the text is not a JSON list of objects.
std::optional<std::vector<GenomeEntry>> decodeAccountData(std::string_view accountData);

std::string formatDateString(std::string_view isoText, const GenomeListTexts& texts);
std::string genderLabel(std::string_view gender, const GenomeListTexts& texts);

// The whole window wider than 600 logical pixels.
bool isWideWindow(int windowWidth);

// Sorts by one column; `now` stands in for absent or unreadable creation times.
void sortEntries(std::vector<GenomeEntry>& entries, SortColumn column, bool ascending,
                 text::Instant now);

std::vector<GenomeEntry> filterEntries(const std::vector<GenomeEntry>& entries,
                                       const std::string& filter, const GenomeListTexts& texts);

// What the list hands the genome hub for one entry.
struct HubArguments {
  std::string custID;
  std::string accountType;
  std::string gender;
  std::string creationDate;  // as displayed
  bool openPathway = false;
  bool openChat = false;

  bool operator==(const HubArguments&) const = default;
};

HubArguments hubArgumentsFor(const GenomeEntry& entry, const GenomeListTexts& texts);

// What the genome list reads from the cloud.
class GenomeListBackend {
 public:
  struct AccountAnswer {
    std::optional<Account> account;
    json::Json errors = json::Json::array();
  };

  virtual ~GenomeListBackend() = default;
  // The signed-in user's "email" attribute.
  virtual async::Task<std::string> userEmail() = 0;
  virtual async::Task<AccountAnswer> getAccount(std::string email) = 0;
};

// The signed-in user's attributes and Account through a cloud client.
class CloudGenomeListBackend : public GenomeListBackend {
 public:
  explicit CloudGenomeListBackend(cloud::CloudClient& client) : client_(client) {}
  async::Task<std::string> userEmail() override;
  async::Task<AccountAnswer> getAccount(std::string email) override;

 private:
  cloud::CloudClient& client_;
};

// The state and commands of the genome list.
class GenomeListModel {
 public:
  struct State {
    std::vector<GenomeEntry> accounts;
    bool isLoading = true;
    std::string filter;
    std::optional<std::string> notLinkedEmail;
    bool loadFailed = false;   // the last load ended in an error other than "not linked yet"
    bool unreachable = false;  // ... because the service was not reached
    SortColumn sortBy = SortColumn::creationTime;
    bool ascending = true;
    bool useAccordion = false;
  };

  GenomeListModel(GenomeListBackend& backend, GenomeListTexts texts, async::Clock& clock);

  const State& state() const { return state_; }
  sigc::signal<void()>& signal_changed() { return changed_; }

  // Starts a load in the model's scope.
  void fetchAccounts();
  async::Task<void> load();
  // The linking notice's check-again action.
  void checkAgain();

  // No direction: same column reverses, another column sorts ascending.
  void sortColumn(SortColumn column, std::optional<bool> ascending = std::nullopt);
  // A tap on a table header.
  void tapHeader(SortColumn column);
  // The direction button of the accordion's sort row.
  void toggleDirection();
  void setFilter(std::string filter);
  void toggleAccordion();

  // The user's language; set before the first load.
  void setTexts(GenomeListTexts texts) { texts_ = std::move(texts); }

  std::vector<GenomeEntry> filteredAccountData() const;
  std::string formatDateString(std::string_view isoText) const;
  std::string genderLabel(std::string_view gender) const;
  HubArguments hubArguments(const GenomeEntry& entry) const {
    return hubArgumentsFor(entry, texts_);
  }

 private:
  void update();

  GenomeListBackend& backend_;
  GenomeListTexts texts_;
  async::Clock& clock_;
  State state_;
  sigc::signal<void()> changed_;
  async::TaskScope scope_{"GenomeList"};
};

}  // namespace ov
