/*
 * Loads the genomes of the signed-in user, keeps them in sorted order and hands out filtered
 * copies for display. load() asks the backend for the email, then for the account, and decodes the
 * account's JSON text into entries that replace the held ones. The sort, filter and view commands
 * change the shared state and finish through update(), whose signal tells listeners to read the
 * state again. Sorting reorders the stored entries, while filtering happens on reading and leaves
 * them whole. The language texts shape both the displayed values and what a filter matches, so
 * they must be set before the list is shown.
 */
#include "app/genome_list/genome_list_model.h"

#include <algorithm>
#include <utility>

#include "app/services/account_read_outcome.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "cloud/api/service_unreachable.h"
#include "cloud/auth/user_attributes.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/text/date_format.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

std::string lowered(std::string_view text) {
  return text::LowerCaseMap(text).text();
}

// The GraphQL errors of an answer in the form the shared not-linked check reads.
struct ErrorView {
  std::string message;
  std::string errorType;
};

// Makes one view per error, so the count is kept: an element that is no object, or whose fields
// are missing or not strings, becomes a view with empty texts.
bool isAccountNotLinkedYet(const json::Json& errors) {
  std::vector<ErrorView> views;
  for (const json::Json& error : errors) {
    ErrorView view;
    if (error.is_object()) {
      // The contains test has to come first, because operator[] on a const JSON object requires
      // the key to exist.
      if (error.contains("message") && error["message"].is_string())
        view.message = error["message"].get<std::string>();
      if (error.contains("errorType") && error["errorType"].is_string())
        view.errorType = error["errorType"].get<std::string>();
    }
    views.push_back(std::move(view));
  }
  // The ov:: prefix is needed: the plain name would find this function first and hide the shared
  // check.
  return ov::isAccountNotLinkedYet(views);
}

// Maps to the field names inside account_data. These are not uniform (account_type next to
// custID), so they cannot be derived from the enumerators.
std::string columnKey(SortColumn column) {
  switch (column) {
    case SortColumn::custID:
      return "custID";
    case SortColumn::accountType:
      return "account_type";
    case SortColumn::gender:
      return "gender";
    case SortColumn::creationTime:
      return "creationTime";
  }
  return {};
}

}  // namespace

std::string entryText(const GenomeEntry& entry, const std::string& key) {
  const auto it = entry.find(key);
  if (it == entry.end() || it->second.is_null())
    return {};
  return json::textOf(it->second);
}

// All or nothing: one element that is not an object rejects the whole text. "[]" is valid and
// gives an empty list, which load() treats differently from nullopt. Passing false to parse turns
// exceptions off, so malformed text comes back as a discarded value.
std::optional<std::vector<GenomeEntry>> decodeAccountData(std::string_view accountData) {
  const json::Json decoded = json::Json::parse(accountData, nullptr, false);
  if (decoded.is_discarded() || !decoded.is_array())
    return std::nullopt;
  std::vector<GenomeEntry> entries;
  entries.reserve(decoded.size());
  for (const json::Json& element : decoded) {
    if (!element.is_object())
      return std::nullopt;
    GenomeEntry entry;
    for (const auto& [key, value] : element.items())
      entry.emplace(key, value);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Empty or unreadable text gives an empty string instead of an error. The skeleton asks for year,
// short month and day in the order of the locale, such as "Mar 5, 2024" in English.
std::string formatDateString(std::string_view isoText, const GenomeListTexts& texts) {
  if (isoText.empty())
    return {};
  const auto moment = text::parseIsoDateTime(isoText, texts.zoneId);
  if (!moment)
    return {};
  return text::formatDateSkeleton(moment->instant, "yMMMd", texts.locale, texts.zoneId);
}

// Compares without regard to case, so "MALE" gives the translated label; any other value is
// returned as it was written.
std::string genderLabel(std::string_view gender, const GenomeListTexts& texts) {
  const std::string lower = lowered(gender);
  if (lower == "male")
    return texts.genderMale;
  if (lower == "female")
    return texts.genderFemale;
  return std::string(gender);
}

bool isWideWindow(int windowWidth) {
  return windowWidth > 600;
}

// Stable in both directions: entries with equal keys keep the order they had. Text columns compare
// as plain strings, so "10" comes before "9".
void sortEntries(std::vector<GenomeEntry>& entries, SortColumn column, bool ascending,
                 text::Instant now) {
  const std::string key = columnKey(column);
  // Descending swaps the operands instead of negating the result; a negated "less" would be true
  // for equal keys, which std::stable_sort does not allow.
  const auto ordered = [ascending](const auto& a, const auto& b) {
    return ascending ? a < b : b < a;
  };
  if (column != SortColumn::creationTime) {
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const GenomeEntry& a, const GenomeEntry& b) {
                       return ordered(entryText(a, key), entryText(b, key));
                     });
    return;
  }
  // Parse once per entry; every comparison then sees the same moments.
  std::vector<std::pair<text::Instant, std::size_t>> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entries without a readable time all get the same `now`, so ascending order puts them after
    // every past date and leaves them in their mutual order.
    const auto moment = text::parseIsoDateTime(entryText(entries[i], key));
    keys.emplace_back(moment ? moment->instant : now, i);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [&](const auto& a, const auto& b) { return ordered(a.first, b.first); });
  std::vector<GenomeEntry> sorted;
  sorted.reserve(entries.size());
  // Each index occurs once in keys, so no entry is moved from twice.
  for (const auto& [moment, index] : keys)
    sorted.push_back(std::move(entries[index]));
  entries = std::move(sorted);
}

// A filter of spaces only is trimmed to an empty query, which is found in every date text, so all
// entries pass just as with an empty filter.
std::vector<GenomeEntry> filterEntries(const std::vector<GenomeEntry>& entries,
                                       const std::string& filter, const GenomeListTexts& texts) {
  if (filter.empty())
    return entries;
  const std::string query = std::string(text::trim(lowered(filter)));
  std::vector<GenomeEntry> result;
  for (const GenomeEntry& entry : entries) {
    bool passes = false;
    for (const auto& [key, value] : entry) {
      if (value.is_null())
        continue;
      const std::string valueText = json::textOf(value);
      const std::string lowerValue = std::string(text::trim(lowered(valueText)));
      // Gender must match whole, since "male" is also a part of "female". Either the stored word
      // or its translated label will do; other fields match on any part.
      if (key == "gender")
        passes = lowerValue == query || lowered(genderLabel(valueText, texts)) == query;
      else
        passes = lowerValue.find(query) != std::string::npos;
      if (passes)
        break;
    }
    if (!passes) {
      // The loop has already tried the raw creationTime, so "2024-03" can match there; this adds
      // the date as displayed, so "mar 5" matches too.
      const std::string date = lowered(formatDateString(entryText(entry, "creationTime"), texts));
      passes = date.find(query) != std::string::npos;
    }
    if (passes)
      result.push_back(entry);
  }
  return result;
}

HubArguments hubArgumentsFor(const GenomeEntry& entry, const GenomeListTexts& texts) {
  return HubArguments{.custID = entryText(entry, "custID"),
                      .accountType = entryText(entry, "account_type"),
                      .gender = entryText(entry, "gender"),
                      .creationDate = formatDateString(entryText(entry, "creationTime"), texts)};
}

// A missing email attribute is an exception here, which load() turns into a failed load.
async::Task<std::string> CloudGenomeListBackend::userEmail() {
  auto attributesTask = client_.auth().fetchUserAttributes();
  const cloud::UserAttributes attributes = co_await attributesTask;
  if (std::optional<std::string> email = cloud::attributeValue(attributes, "email"))
    co_return *email;
  throw std::runtime_error("Email attribute not found");
}

// GraphQL errors come back as data in the answer, not as exceptions, so load() can tell an account
// that is not linked from other failures. The model is decoded only when there are none, and
// `account` stays empty if the decoded model is not an Account.
async::Task<GenomeListBackend::AccountAnswer> CloudGenomeListBackend::getAccount(
    std::string email) {
  const cloud::GraphQLRequest request =
      cloud::ModelRequests::get(Account::schema(), AccountModelIdentifier(email));
  auto responseTask = client_.api().query(request);
  const cloud::GraphQLResponse response = co_await responseTask;
  AccountAnswer answer;
  for (const auto& error : response.errors) {
    json::Json item{{"message", error.message}};
    if (!error.errorType.empty())
      item["errorType"] = error.errorType;
    answer.errors.push_back(std::move(item));
  }
  if (answer.errors.empty()) {
    const auto model = cloud::decodeModel(Account::classType(), request, response);
    if (const auto* account = dynamic_cast<const Account*>(model.get()))
      answer.account = *account;
  }
  co_return answer;
}

GenomeListModel::GenomeListModel(GenomeListBackend& backend, GenomeListTexts texts,
                                 async::Clock& clock)
    : backend_(backend), texts_(std::move(texts)), clock_(clock) {}

// scope_ is the last member and so is destroyed first, while the state and the signal that load()
// uses still exist.
void GenomeListModel::fetchAccounts() {
  scope_.spawn(load());
}

// Expects isLoading to be true already, from the initial state or from checkAgain(), and clears it
// on each outcome except cancellation.
async::Task<void> GenomeListModel::load() {
  state_.unreachable = false;
  try {
    auto emailTask = backend_.userEmail();
    const std::string email = co_await emailTask;
    auto accountTask = backend_.getAccount(email);
    GenomeListBackend::AccountAnswer answer = co_await accountTask;
    if (answer.errors.is_array() && !answer.errors.empty()) {
      // The two outcomes exclude each other: either the email is kept for the linking notice or
      // loadFailed is set. The accounts held so far stay.
      const bool notLinked = isAccountNotLinkedYet(answer.errors);
      state_.notLinkedEmail = notLinked ? std::optional<std::string>(email) : std::nullopt;
      state_.loadFailed = !notLinked;
      state_.isLoading = false;
      update();
      co_return;
    }
    state_.notLinkedEmail.reset();
    state_.loadFailed = false;
    const std::optional<std::string> data =
        answer.account ? answer.account->account_data() : std::nullopt;
    std::optional<std::vector<GenomeEntry>> entries;
    if (data && !data->empty())
      entries = decodeAccountData(*data);
    state_.isLoading = false;
    // No data, empty text or undecodable text ends here without replacing the accounts held.
    if (!entries) {
      update();
      co_return;
    }
    state_.accounts = std::move(*entries);
    update();
    // The direction is given explicitly because creationTime may already be the sorted column, and
    // leaving it out would then reverse the order. Listeners are notified a second time by this
    // call.
    sortColumn(SortColumn::creationTime, true);
  } catch (const std::exception& error) {
    // Must come before the state is touched, so that a cancelled load is not recorded as a
    // failure.
    async::rethrowIfCancelled();
    // Whatever the failure, the screen leaves its loading state and keeps what it held.
    state_.isLoading = false;
    state_.loadFailed = true;
    state_.unreachable = cloud::isServiceUnreachable(error);
    update();
  }
}

void GenomeListModel::checkAgain() {
  state_.isLoading = true;
  update();
  fetchAccounts();
}

// Reorders the stored entries themselves, so earlier sorts show through in ties: sorting by custID
// and then by gender leaves the ids ordered within each gender.
void GenomeListModel::sortColumn(SortColumn column, std::optional<bool> ascending) {
  if (column == state_.sortBy) {
    state_.ascending = ascending.value_or(!state_.ascending);
  } else {
    state_.sortBy = column;
    state_.ascending = ascending.value_or(true);
  }
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(clock_.now());
  sortEntries(state_.accounts, state_.sortBy, state_.ascending, now);
  update();
}

void GenomeListModel::tapHeader(SortColumn column) {
  sortColumn(column, column == state_.sortBy ? !state_.ascending : true);
}

void GenomeListModel::toggleDirection() {
  sortColumn(state_.sortBy, !state_.ascending);
}

// Only stores the text; filteredAccountData() applies it, so clearing the filter brings all
// entries back.
void GenomeListModel::setFilter(std::string filter) {
  state_.filter = std::move(filter);
  update();
}

void GenomeListModel::toggleAccordion() {
  state_.useAccordion = !state_.useAccordion;
  update();
}

std::vector<GenomeEntry> GenomeListModel::filteredAccountData() const {
  return filterEntries(state_.accounts, state_.filter, texts_);
}

// Needs the ov:: prefix, as the member of the same name hides the free function; genderLabel()
// does likewise.
std::string GenomeListModel::formatDateString(std::string_view isoText) const {
  return ov::formatDateString(isoText, texts_);
}

std::string GenomeListModel::genderLabel(std::string_view gender) const {
  return ov::genderLabel(gender, texts_);
}

// Listeners run inside this call, so the state must be consistent before it is made.
void GenomeListModel::update() {
  changed_.emit();
}

}  // namespace ov
