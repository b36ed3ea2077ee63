/*
 * Checks the genome list's logic without a window: loading, sorting, filtering, display texts and
 * the width limit. A test sets the fake back end's fields, runs the load coroutine to its end and
 * then reads the model's state. The time is fixed because entries without a readable creation time
 * sort as if created now. Sorting, filtering and formatting are also called directly as free
 * functions, mostly with tables of cases.
 */
#include "app/genome_list/genome_list_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/api/api_exception.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"

namespace ov {
namespace {

using json::Json;

// The fields choose the outcome: `offline` and an empty `email` make userEmail throw, `errors`
// travels with the answer, and an empty `account` means no record.
class FakeBackend : public GenomeListBackend {
 public:
  std::optional<std::string> email = "ann@example.com";
  std::optional<Json> account;  // the Account's JSON; none: no record
  Json errors = Json::array();
  bool offline = false;
  int loads = 0;

  async::Task<std::string> userEmail() override {
    // Counted ahead of the throws, so failed attempts are included.
    ++loads;
    if (offline)
      throw cloud::ApiException(cloud::ApiException::Kind::network, "Connection refused");
    if (!email)
      throw std::runtime_error("Email attribute not found");
    co_return *email;
  }
  async::Task<AccountAnswer> getAccount(std::string requested) override {
    AccountAnswer answer;
    answer.errors = errors;
    // `email` must be set when this runs; userEmail throws without it. Another address gets an
    // answer with no account.
    if (account && requested == *email)
      answer.account = Account::fromJson(*account);
    co_return answer;
  }
};

// Takes any JSON, so tests can also wrap malformed lists. The data is stored as a dumped string
// inside the record.
Json accountWith(const Json& accountData) {
  return Json{{"email", "ann@example.com"}, {"account_data", accountData.dump()}};
}

// A fixed zone keeps the formatted dates independent of the machine's settings.
GenomeListTexts englishUtc() {
  GenomeListTexts texts;
  texts.zoneId = "UTC";
  return texts;
}

std::vector<std::string> ids(const std::vector<GenomeEntry>& entries) {
  std::vector<std::string> result;
  for (const auto& entry : entries)
    result.push_back(entryText(entry, "custID"));
  return result;
}

// Sorted by neither id nor time. Z has an unreadable time and c has none, and the genders differ
// in case, to reach the special cases of sorting and filtering.
const Json kGenomes = Json::parse(R"([
  {"custID": "b", "account_type": "WGS", "gender": "female", "creationTime": "2022-03-05T10:00:00Z"},
  {"custID": "a", "account_type": "Microarray", "gender": "male", "creationTime": "2021-07-01T10:00:00Z"},
  {"custID": "Z", "account_type": "Microarray", "gender": "MALE", "creationTime": "not a date"},
  {"custID": "c", "account_type": "WGS", "gender": "other"},
  {"custID": "d", "account_type": "Microarray", "gender": "female", "creationTime": "2023-01-09T10:00:00Z"}
])");

class GenomeListModelTest : public ::testing::Test {
 protected:
  void load() { async::runUntilComplete(model.load()); }

  FakeBackend backend;
  // This is November 14, 2023 in UTC, later than every readable time in kGenomes, so entries
  // without one sort as the newest.
  async::FakeClock clock{
      std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000))};
  // Declared last because it is built from the back end and the clock, and so is destroyed before
  // them.
  GenomeListModel model{backend, englishUtc(), clock};
};

TEST_F(GenomeListModelTest, FreshListIsOldestFirstWithUnreadableTimesAsNow) {
  backend.account = accountWith(kGenomes);
  load();
  EXPECT_FALSE(model.state().isLoading);
  EXPECT_EQ(model.state().sortBy, SortColumn::creationTime);
  EXPECT_TRUE(model.state().ascending);
  // Only the first three places are compared: Z and c both count as now, and their order between
  // themselves is left open.
  const auto order = ids(model.state().accounts);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
            (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(GenomeListModelTest, HeaderTapsToggleAndSwitchColumns) {
  backend.account = accountWith(kGenomes);
  load();
  model.tapHeader(SortColumn::creationTime);
  EXPECT_FALSE(model.state().ascending);
  // Reversed, the two undated entries move to the front, so the last three are compared.
  const auto newest = ids(model.state().accounts);
  EXPECT_EQ(std::vector<std::string>(newest.end() - 3, newest.end()),
            (std::vector<std::string>{"d", "b", "a"}));

  model.tapHeader(SortColumn::custID);
  EXPECT_EQ(model.state().sortBy, SortColumn::custID);
  EXPECT_TRUE(model.state().ascending);
  // Ids compare by character code, so the capital Z comes before a.
  EXPECT_EQ(ids(model.state().accounts), (std::vector<std::string>{"Z", "a", "b", "c", "d"}));

  model.sortColumn(SortColumn::custID);  // drop-down: the same column again reverses
  EXPECT_EQ(ids(model.state().accounts), (std::vector<std::string>{"d", "c", "b", "a", "Z"}));
  model.toggleDirection();
  EXPECT_TRUE(model.state().ascending);

  model.sortColumn(SortColumn::gender);  // stored text, not the label
  // By character code "MALE" precedes "female" and "male", so Z leads.
  EXPECT_EQ(entryText(model.state().accounts.front(), "gender"), "MALE");
}

TEST(GenomeListSort, ManyEntriesWithoutTimesSortWithoutCrashing) {
  std::vector<GenomeEntry> entries(2000);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i]["custID"] = std::to_string(i);
    if (i % 3 == 0)
      entries[i]["creationTime"] = "2020-01-01T00:00:00Z";
  }
  // One `now` serves the whole sort, so undated entries compare as equal. Reading a clock for each
  // comparison could give an inconsistent order, which std::sort does not tolerate.
  const text::Instant now{std::chrono::seconds(1'700'000'000)};
  sortEntries(entries, SortColumn::creationTime, true, now);
  // Indices 0, 3, ... 1998 were given a time, which makes 667 entries, so ascending order puts the
  // dated ones at 0 to 666.
  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(entries[i].count("creationTime") == 1, i < 667) << i;
  sortEntries(entries, SortColumn::creationTime, false, now);
  EXPECT_EQ(entries.front().count("creationTime"), 0u);
  EXPECT_EQ(entryText(entries.back(), "creationTime"), "2020-01-01T00:00:00Z");
}

TEST(GenomeListFilter, Table) {
  // The dereference needs a decoded list, which kGenomes gives: an array of objects.
  const auto entries = *decodeAccountData(kGenomes.dump());
  const struct {
    std::string filter;
    // Matches keep the order of the input. The filter is trimmed and ignores case, and "male" does
    // not find "female" because gender has to match whole, while "micro" finds part of the account
    // type.
    std::vector<std::string> expected;
  } cases[] = {
      {"", {"b", "a", "Z", "c", "d"}},
      {"   ", {"b", "a", "Z", "c", "d"}},
      {"male", {"a", "Z"}},
      {" Male ", {"a", "Z"}},
      {"female", {"b", "d"}},
      {"wgs", {"b", "c"}},
      {"micro", {"a", "Z", "d"}},
      {"mar", {"b"}},  // the displayed date's month
      {"2023", {"d"}},
      {"oth", {}},  // gender is exact: "oth" is not "other"
      {"other", {"c"}},
      {"nothing", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ids(filterEntries(entries, c.filter, englishUtc())), c.expected) << c.filter;
}

TEST(GenomeListLayout, WideAbove600) {
  EXPECT_FALSE(isWideWindow(599));
  EXPECT_FALSE(isWideWindow(600));
  EXPECT_TRUE(isWideWindow(601));
}

TEST(GenomeListTexts, DatesAndGenders) {
  const auto texts = englishUtc();
  EXPECT_EQ(formatDateString("2024-03-05T14:07:09Z", texts), "Mar 5, 2024");
  EXPECT_EQ(formatDateString("", texts), "");
  // An unreadable time gives empty text, not the stored words.
  EXPECT_EQ(formatDateString("yesterday", texts), "");
  GenomeListTexts german = texts;
  german.locale = "de";
  EXPECT_EQ(formatDateString("2024-03-05T14:07:09Z", german), "5. März 2024");
  EXPECT_EQ(genderLabel("MALE", texts), "Male");
  EXPECT_EQ(genderLabel("Female", texts), "Female");
  // An unknown gender passes through unchanged.
  EXPECT_EQ(genderLabel("x", texts), "x");
  EXPECT_EQ(genderLabel("", texts), "");
}

TEST_F(GenomeListModelTest, LoadOutcomes) {
  const struct {
    const char* name;
    std::optional<Json> account;
    // Every error must mean "not linked" for that outcome: an Unauthorized error followed by
    // "boom" counts as a failed load.
    Json errors;
    bool emailMissing;
    std::optional<std::string> notLinked;
    // Malformed account data gives 0 genomes without a failure, just like a missing record.
    std::size_t genomes;
    bool failed;
    // Set only for the network exception; a missing e-mail attribute fails the load but leaves
    // this false.
    bool unreachable = false;
    bool offline = false;
  } cases[] = {
      {"unauthorized", std::nullopt, Json::parse(R"([{"errorType":"Unauthorized","message":"x"}])"),
       false, "ann@example.com", 0, false},
      {"getAccount access", std::nullopt,
       Json::parse(R"([{"message":"Not Authorized to access getAccount on type Query"}])"), false,
       "ann@example.com", 0, false},
      {"other error", std::nullopt,
       Json::parse(R"([{"errorType":"Unauthorized"},{"message":"boom"}])"), false, std::nullopt, 0,
       true},
      {"no record", std::nullopt, Json::array(), false, std::nullopt, 0, false},
      {"object, not list", accountWith(Json{{"custID", "a"}}), Json::array(), false, std::nullopt,
       0, false},
      {"element not object", accountWith(Json::array({1, 2})), Json::array(), false, std::nullopt,
       0, false},
      {"no e-mail attribute", accountWith(kGenomes), Json::array(), true, std::nullopt, 0, true},
      {"two genomes", accountWith(Json::parse(R"([{"custID":"a"},{"custID":"b"}])")), Json::array(),
       false, std::nullopt, 2, false},
      {"server not reached", accountWith(kGenomes), Json::array(), false, std::nullopt, 0, true,
       true, true},
  };
  for (const auto& c : cases) {
    FakeBackend fake;
    fake.account = c.account;
    fake.errors = c.errors;
    if (c.emailMissing)
      fake.email.reset();
    fake.offline = c.offline;
    GenomeListModel m(fake, englishUtc(), clock);
    int changes = 0;
    // Connected before the load, so changes made during it are counted.
    m.signal_changed().connect([&] { ++changes; });
    async::runUntilComplete(m.load());
    EXPECT_FALSE(m.state().isLoading) << c.name;
    EXPECT_GT(changes, 0) << c.name;
    EXPECT_EQ(m.state().notLinkedEmail, c.notLinked) << c.name;
    EXPECT_EQ(m.state().accounts.size(), c.genomes) << c.name;
    EXPECT_EQ(m.state().loadFailed, c.failed) << c.name;
    EXPECT_EQ(m.state().unreachable, c.unreachable) << c.name;
  }
}

TEST_F(GenomeListModelTest, CheckAgainReloadsAndErrorsKeepTheList) {
  backend.account = accountWith(kGenomes);
  load();
  ASSERT_EQ(model.state().accounts.size(), 5u);
  backend.errors = Json::parse(R"([{"errorType":"Unauthorized"}])");
  model.checkAgain();
  // checkAgain returns no task to wait for, so the loop runs until loading ends. This relies on
  // isLoading being true by the time checkAgain returns.
  async::runLoopUntil([&] { return !model.state().isLoading; });
  EXPECT_EQ(backend.loads, 2);
  EXPECT_EQ(model.state().notLinkedEmail, "ann@example.com");
  // The five genomes from the first load stay in the state beside the not-linked address.
  EXPECT_EQ(model.state().accounts.size(), 5u);
}

}  // namespace
}  // namespace ov
