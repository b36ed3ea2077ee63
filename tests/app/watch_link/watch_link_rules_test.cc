#include "app/watch_link/watch_link_rules.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

WatchAccount account(std::string id, int reports, bool watch) {
  WatchAccount out;
  out.custID = std::move(id);
  out.label = "DNA account";
  for (int i = 0; i < reports; ++i)
    out.reports.push_back("r" + std::to_string(i));
  if (watch)
    out.devices.push_back({"w", "Garmin watch", std::nullopt, std::nullopt});
  return out;
}

TEST(WatchLinkRulesTest, DefaultAccount) {
  const std::vector<WatchAccount> mixed = {account("a", 3, false), account("b", 1, true),
                                           account("c", 4, false), account("d", 4, false)};
  const std::optional<std::string> none;
  struct Case {
    std::vector<WatchAccount> accounts;
    std::optional<std::string> screen;
    std::optional<std::string> selected;
    std::optional<std::string> expected;
  } cases[] = {
      {mixed, "zz", "a", "zz"},    // the screen's genome
      {mixed, none, "c", "c"},     // kept while listed
      {mixed, none, "gone", "b"},  // a paired watch wins
      {{account("a", 3, false), account("c", 4, false), account("d", 4, false)}, none, none, "c"},
      {{account("a", 0, false), account("b", 0, false)}, none, none, "a"},
      {{}, none, none, none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(defaultWatchAccount(c.accounts, c.screen, c.selected), c.expected);
}

TEST(WatchLinkRulesTest, PairingCodeAndCountdown) {
  EXPECT_EQ(pairingCodeDisplay("ABCD2345"), "ABCD 2345");
  EXPECT_EQ(pairingCodeDisplay("ABCDE"), "ABCD E");
  EXPECT_EQ(pairingCodeDisplay("ABCD"), "ABCD");
  EXPECT_EQ(pairingCodeDisplay("AB"), "AB");
  EXPECT_EQ(pairingCountdownText(605), "Expires in 10:05 \u00b7 works once");
  EXPECT_EQ(pairingCountdownText(59), "Expires in 0:59 \u00b7 works once");
  EXPECT_EQ(pairingCountdownText(1), "Expires in 0:01 \u00b7 works once");
}

TEST(WatchLinkRulesTest, OnlyFourDigitsAreALinkCode) {
  EXPECT_EQ(watchLinkCode(" 1234 "), "1234");
  EXPECT_EQ(watchLinkCode("0000"), "0000");
  for (const char* refused : {"123", "12a4", "12345", "", "１２３４", "12 4"})
    EXPECT_EQ(watchLinkCode(refused), std::nullopt) << refused;
}

TEST(WatchLinkRulesTest, TitlesAndSubtitles) {
  WatchAccount a = account("a", 1, false);
  EXPECT_EQ(watchAccountTitle(a), "DNA account");
  a.gender = "female";
  EXPECT_EQ(watchAccountTitle(a), "DNA account \u00b7 female");
  PairedWatch watch{"w", "Garmin watch", text::parseIsoDateTime("2026-03-05T12:00:00Z"),
                    text::parseIsoDateTime("2026-03-06T12:00:00Z")};
  EXPECT_EQ(pairedWatchSubtitle(watch, "UTC"), "Paired Mar 5, 2026 \u00b7 last synced Mar 6, 2026");
  watch.createdAt.reset();
  EXPECT_EQ(pairedWatchSubtitle(watch, "UTC"), "last synced Mar 6, 2026");
  watch.lastUsedAt.reset();
  EXPECT_EQ(pairedWatchSubtitle(watch, "UTC"), "");
}

}  // namespace
}  // namespace ov
