// Reading the look-up answers of imputation and data-download requests, and their two orders.
#include "app/imputation/data_request_documents.h"

#include <gtest/gtest.h>

#include <set>

namespace ov {
namespace {

using json::Json;

// Wraps a value the way the look-up answers do. "found" is taken as Json and not bool, so that a
// case can pass the text "true", which must not count as true.
Json answer(Json found, Json field) {
  return Json{{"getReportRequestSecure", {{"found", std::move(found)}, {"reportRequest", field}}}};
}

// Reduces records to their keys for comparison. A record without a key shows up as "-", so it
// cannot vanish unnoticed.
std::vector<std::string> keys(const std::vector<Json>& requests) {
  std::vector<std::string> result;
  for (const Json& r : requests)
    result.push_back(memberText(r, "report_custID").value_or("-"));
  return result;
}

// The same two records arrive as a list, as text, as text within text, or with the whole answer as
// text, and must read alike. Unusable content gives an empty list.
TEST(DataRequestDocuments, LookUpAnswersInEveryFormTheyArriveIn) {
  const Json a{{"report_custID", "a"}};
  const Json b{{"report_custID", "b"}};
  const Json list = Json::array({a, b});
  const struct {
    const char* name;
    Json data;
    std::vector<std::string> keys;
  } cases[] = {
      {"a list", answer(true, list), {"a", "b"}},
      {"a list as text", answer(true, list.dump()), {"a", "b"}},
      {"text holding text holding a list",
       answer(true, Json(Json(list.dump()).dump())),
       {"a", "b"}},
      {"the whole data as text", Json(answer(true, list).dump()), {"a", "b"}},
      {"one record", answer(true, a), {"a"}},
      {"items as text", answer(true, Json::array({a.dump(), b})), {"a", "b"}},
      {"items that are no records are skipped", answer(true, Json::array({1, "x", a})), {"a"}},
      {"found false", answer(false, list), {}},
      {"found as text is not true", answer("true", list), {}},
      {"no record", answer(true, nullptr), {}},
      {"text that is not JSON", answer(true, "not json"), {}},
      {"no answer", Json::object(), {}},
      {"null data", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys(readRequestList(c.data)), c.keys);
  }
  // Data that is itself broken text throws, whereas broken text inside "reportRequest" merely
  // reads as no requests, as the table shows.
  EXPECT_THROW(readRequestList(Json("{not json")), std::runtime_error);
}

TEST(DataRequestDocuments, MemberTextsAndTheTwoNewestFirstOrders) {
  // A number is returned as its text. A null member and a missing one both give nullopt.
  EXPECT_EQ(memberText(Json{{"n", 5}}, "n"), "5");
  EXPECT_EQ(memberText(Json{{"n", nullptr}}, "n"), std::nullopt);
  EXPECT_EQ(memberText(Json{{"n", "x"}}, "m"), std::nullopt);

  std::vector<Json> requests = {
      {{"report_custID", "k1"}},
      {{"report_custID", "k3"}, {"request_createdAt", "2026-01-01T00:00:00Z"}},
      {{"report_custID", "k2"}},
      {{"report_custID", "k4"}, {"request_createdAt", "2026-03-01T00:00:00Z"}},
  };
  // Both functions sort in place, so each gets its own copy of the same starting order.
  std::vector<Json> download = requests;
  sortNewestFirst(download);
  // Dated requests come first, newest to oldest (k4, k3). The undated follow by descending key, so
  // k2 stands before k1.
  EXPECT_EQ(keys(download), (std::vector<std::string>{"k4", "k3", "k2", "k1"}));
  std::vector<Json> imputation = requests;
  sortByCreationText(imputation);
  // Without a time a request counts as the empty text; ties keep their order.
  EXPECT_EQ(keys(imputation), (std::vector<std::string>{"k4", "k3", "k1", "k2"}));
}

TEST(DataRequestDocuments, EveryNewKeyIsItsOwn) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string key = newRequestKey("imputation", "g");
    ASSERT_TRUE(key.starts_with("imputation_g_")) << key;
    ASSERT_EQ(key.size(), std::string("imputation_g_").size() + 36);
    // The prefix "imputation_g_" has 13 characters. In a UUID the groups of 8 and 4 with their two
    // hyphens take positions 0 to 13, so position 14 holds the version digit.
    EXPECT_EQ(key[13 + 14], '4') << key;  // version 4
    seen.insert(key);
  }
  // A set drops duplicates, so a size of 50 shows that no key came twice.
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(
      createRequestVariables("imputation", "g", "imputation_g_x"),
      (Json{{"reportType", "imputation"}, {"custID", "g"}, {"report_custID", "imputation_g_x"}}));
}

}  // namespace
}  // namespace ov
