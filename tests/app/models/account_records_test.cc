#include <gtest/gtest.h>

#include <unordered_set>

#include "app/models/account.h"
#include "app/models/account_details.h"
#include "cloud/model/model_errors.h"
#include "platform/json/type_error.h"

namespace ov {
namespace {

using Json = nlohmann::ordered_json;

TEST(AccountTest, EmptyRecordPrintsEveryFieldAsNull) {
  Account account = Account::fromJson(Json::object());
  EXPECT_EQ(account.toString(),
            "Account {email=null, account_data=null, createdAt=null, updatedAt=null}");
}

TEST(AccountTest, RoundTripKeepsSchemaOrderAndTimeStamps) {
  Json in = Json::parse(R"({"email":"a@example.com","account_data":"[{\"custID\":\"c1\"}]",
      "createdAt":"2024-03-01T10:00:00.000000000Z","updatedAt":"2024-03-02T11:30:00.250000000Z"})");
  Account account = Account::fromJson(in);
  EXPECT_EQ(account.toJson().dump(), in.dump());
  EXPECT_EQ(account.email(), "a@example.com");
  EXPECT_EQ(account.account_data(), "[{\"custID\":\"c1\"}]");
  EXPECT_EQ(account.toString(),
            "Account {email=a@example.com, account_data=[{\"custID\":\"c1\"}], "
            "createdAt=2024-03-01T10:00:00.000000000Z, updatedAt=2024-03-02T11:30:00.250000000Z}");
}

TEST(AccountTest, EqualityAndHashIgnoreAppendedTimeStamps) {
  Account a = Account::fromJson({{"email", "a@example.com"}, {"createdAt", "2024-01-01T00:00Z"}});
  Account b = Account::fromJson({{"email", "a@example.com"}, {"createdAt", "2025-01-01T00:00Z"}});
  Account c = Account::fromJson({{"email", "a@example.com"}, {"account_data", "[]"}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_NE(a, c);
  std::unordered_set<Account, ModelHash> set{a, b, c};
  EXPECT_EQ(set.size(), 2u);
}

TEST(AccountTest, IdentifierNeedsTheEmail) {
  Account account = Account::fromJson({{"email", "a@example.com"}});
  AccountModelIdentifier id = account.modelIdentifier();
  EXPECT_EQ(id.toString(), "AccountModelIdentifier(email: a@example.com)");
  EXPECT_EQ(id.serializeAsMap().dump(), R"({"email":"a@example.com"})");
  EXPECT_EQ(id, AccountModelIdentifier("a@example.com"));
  EXPECT_NE(id, AccountModelIdentifier("b@example.com"));

  Account empty = Account::fromJson(Json::object());
  EXPECT_THROW(empty.modelIdentifier(), ModelCodeGenError);
  try {
    (void)empty.email();
    FAIL() << "null-field error expected";
  } catch (const ModelCodeGenError& error) {
    EXPECT_NE(std::string(error.what()).find("not nullable but has a null value"),
              std::string::npos);
    EXPECT_NE(error.recoverySuggestion().find("requried fields"), std::string::npos);
  }
}

TEST(AccountTest, WrongJsonTypesAreTypeErrors) {
  EXPECT_THROW(Account::fromJson({{"email", "a"}, {"account_data", Json::array()}}),
               json::TypeError);
  EXPECT_THROW(Account::fromJson(Json::array()), json::TypeError);
}

TEST(AccountDetailsTest, OnlyCustIdReadsEverythingElseUnsetAndWritesAll23Keys) {
  AccountDetails details = AccountDetails::fromJson({{"custID", "c1"}});
  EXPECT_EQ(details.custID(), "c1");
  EXPECT_FALSE(details.imputed().has_value());
  EXPECT_FALSE(details.has_hormone_access().has_value());
  Json out = details.toJson();
  ASSERT_EQ(out.size(), 23u);
  EXPECT_EQ(out.items().begin().key(), "custID");
  EXPECT_EQ(out.back(), nullptr);
  int nulls = 0;
  for (const auto& item : out.items()) {
    nulls += item.value().is_null();
  }
  EXPECT_EQ(nulls, 22);
  EXPECT_EQ(AccountDetails::fromJson(out), details);
}

TEST(AccountDetailsTest, TableOfRoundTrips) {
  const char* cases[] = {
      R"({"custID":"c1","account_type":"WGS","imputed":true,"has_nutrition_access":false,
          "has_questionnaire_conditions":null,"has_carrier_access":true,"has_celiac_access":null,
          "has_depression_access":null,"has_fitness_access":null,"has_dentistry_access":null,
          "has_lactation_access":null,"has_critical_basic_access":null,
          "has_critical_wgs_access":true,"has_true_detox_pgx_access":null,
          "has_histamine_access":null,"has_skincare_access":null,"has_pinnacor_access":true,
          "has_hormone_access":false,"has_lifetime_access":true,
          "lastImputedDataRequest":"2024-05-06T07:08:09.123000000Z","lastNormalDataRequest":null,
          "createdAt":null,"updatedAt":"2024-05-06T07:08:09.000000000+02:00"})",
  };
  for (const char* text : cases) {
    Json in = Json::parse(text);
    EXPECT_EQ(AccountDetails::fromJson(in).toJson().dump(), in.dump());
  }
}

TEST(AccountDetailsTest, DateTimesReadAndFlagsCompare) {
  AccountDetails a = AccountDetails::fromJson(
      {{"custID", "c1"}, {"lastImputedDataRequest", "2024-05-06T07:08:09.123Z"}});
  ASSERT_TRUE(a.lastImputedDataRequest().has_value());
  EXPECT_EQ(a.toJson()["lastImputedDataRequest"], "2024-05-06T07:08:09.123000000Z");
  EXPECT_FALSE(AccountDetails::fromJson({{"custID", "c1"}, {"lastImputedDataRequest", nullptr}})
                   .lastImputedDataRequest()
                   .has_value());

  AccountDetails b =
      AccountDetails::fromJson({{"custID", "c1"},
                                {"lastImputedDataRequest", "2024-05-06T07:08:09.123Z"},
                                {"updatedAt", "2024-06-01T00:00:00Z"}});
  AccountDetails c =
      AccountDetails::fromJson({{"custID", "c1"},
                                {"lastImputedDataRequest", "2024-05-06T07:08:09.123Z"},
                                {"has_lifetime_access", false}});
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(c.toString().find("has_pinnacor_access=null"), std::string::npos);
  EXPECT_NE(c.toString().find("has_lifetime_access=false"), std::string::npos);
  EXPECT_EQ(c.modelIdentifier().toString(), "AccountDetailsModelIdentifier(custID: c1)");
}

TEST(AccountDetailsTest, FlagGivenAsTextIsATypeError) {
  EXPECT_THROW(AccountDetails::fromJson({{"custID", "c1"}, {"imputed", "true"}}), json::TypeError);
}

}  // namespace
}  // namespace ov
