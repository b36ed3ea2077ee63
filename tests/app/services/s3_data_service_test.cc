/*
 * Checks the two text steps that precede a report request: reducing a key or address to a storage
 * key, and finding the genome id in that key. Both are static, so no service or transport is
 * needed. Input that yields no result throws an error that quotes it.
 */
#include "app/services/s3_data_service.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

constexpr const char* kBucket = "orvanta-reports-dev";

TEST(S3DataServiceTest, KeysFromKeysAndAddresses) {
  const std::string key = "reports/common/common_pgx_alerts.json";
  // Outer blanks, leading slashes, query and fragment are dropped, and the bucket may stand in the
  // path or in the host. Percent escapes are decoded only in full addresses: a%20b becomes "a b"
  // there but stays as it is in a plain key.
  const std::pair<std::string, std::string> cases[] = {
      {"  " + key + "?x=1#top ", key},
      {"orvanta-reports-dev/" + key, key},
      {"///" + key, key},
      {"https://orvanta-reports-dev/" + key + "?X-Amz-Signature=abc", key},
      {"https://orvanta-reports-dev.s3.eu-west-1.amazonaws.com/" + key, key},
      {"https://ORVANTA-REPORTS-DEV.s3.amazonaws.com/" + key, key},
      {"https://s3.amazonaws.com/orvanta-reports-dev/" + key, key},
      {"https://s3-eu-west-1.amazonaws.com/orvanta-reports-dev/" + key, key},
      {"https://orvanta-reports-dev/reports/a%20b.json", "reports/a b.json"},
      {"reports/a%20b.json", "reports/a%20b.json"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(S3DataService::keyFor(input, kBucket), expected) << input;
  }
  // The bucket is the installation's, not a fixed one.
  EXPECT_EQ(S3DataService::keyFor("https://other-bucket.s3.amazonaws.com/" + key, "other-bucket"),
            key);
  EXPECT_THROW(S3DataService::keyFor("https://orvanta-reports-dev/" + key, "other-bucket"),
               std::runtime_error);
}

TEST(S3DataServiceTest, InvalidInputsNameTheInput) {
  // One host merely begins with the bucket's name, so a prefix match is not enough. The blank
  // input is quoted untrimmed in the message.
  for (const std::string input :
       {"/", "?only=query", "https://s3.amazonaws.com/other-bucket/reports/x.json",
        "https://example.org/reports/x.json", "https://orvanta-reports-dev.example.org/x",
        "https://orvanta-reports-dev/", "  "}) {
    try {
      S3DataService::keyFor(input, kBucket);
      ADD_FAILURE() << input << " accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), "Invalid S3 URL format: " + input);
    }
  }
}

TEST(S3DataServiceTest, GenomeIdIsTheFirstUuidAsWritten) {
  EXPECT_EQ(
      S3DataService::custIDFor(
          "reports/legacy/carrier/carrier_microarray_0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.json"),
      "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
  try {
    S3DataService::custIDFor("reports/common/x.json");
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "No custID in report key: reports/common/x.json");
  }
}

}  // namespace
}  // namespace ov
