#include "platform/json/json_getters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/json/type_error.h"

namespace ov::json {
namespace {

using ::testing::HasSubstr;

const Json kRecord = Json::parse(R"({
  "name": "Zinc", "count": 3, "fraction": 3.9, "negative": -3.9, "flag": true,
  "quoted": "3", "nothing": null, "huge": 1e300, "list": [1]
})");

TEST(JsonGetters, IntegersAcceptAnyNumberAndDropTheFraction) {
  struct Case {
    const char* key;
    std::int64_t expected;
  };
  const Case cases[] = {{"count", 3}, {"fraction", 3}, {"negative", -3}};
  for (const auto& c : cases) {
    EXPECT_EQ(getInt(kRecord, c.key), c.expected) << c.key;
    EXPECT_EQ(optInt(kRecord, c.key), c.expected) << c.key;
  }
  EXPECT_EQ(asInt(Json(9223372036854775807LL)), 9223372036854775807LL);
}

TEST(JsonGetters, ReadsTheOtherTypes) {
  EXPECT_EQ(getString(kRecord, "name"), "Zinc");
  EXPECT_EQ(getDouble(kRecord, "count"), 3.0);
  EXPECT_EQ(getDouble(kRecord, "fraction"), 3.9);
  EXPECT_TRUE(getBool(kRecord, "flag"));
  EXPECT_EQ(optString(kRecord, "name"), "Zinc");
  EXPECT_EQ(optBool(kRecord, "flag"), true);
}

TEST(JsonGetters, MissingOrNullIsUnsetForOptionalAndAnErrorForRequired) {
  for (const char* key : {"nothing", "absent"}) {
    EXPECT_EQ(optString(kRecord, key), std::nullopt) << key;
    EXPECT_EQ(optInt(kRecord, key), std::nullopt) << key;
    EXPECT_EQ(optDouble(kRecord, key), std::nullopt) << key;
    EXPECT_EQ(optBool(kRecord, key), std::nullopt) << key;
    try {
      getString(kRecord, key);
      ADD_FAILURE() << "no error for " << key;
    } catch (const TypeError& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + key + "\": required but missing"));
    }
  }
}

TEST(JsonGetters, WrongTypesAreClearErrors) {
  struct Case {
    std::function<void()> read;
    std::string message;
  };
  const Case cases[] = {
      {[] { getInt(kRecord, "quoted"); }, "field \"quoted\": expected a number, got text"},
      {[] { optInt(kRecord, "flag"); }, "field \"flag\": expected a number, got a Boolean"},
      {[] { getInt(kRecord, "huge"); }, "field \"huge\": integer out of range"},
      {[] { getString(kRecord, "count"); }, "field \"count\": expected text, got an integer"},
      {[] { optDouble(kRecord, "list"); }, "field \"list\": expected a number, got a list"},
      {[] { getBool(kRecord, "quoted"); }, "field \"quoted\": expected a Boolean, got text"},
      {[] { optString(Json::array(), "name"); },
       "reading field \"name\": expected an object, got a list"},
      {[] { asInt(Json(18446744073709551615ULL), "size"); }, "size: integer out of range"},
  };
  for (const auto& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no error, expected: " << c.message;
    } catch (const TypeError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace ov::json
