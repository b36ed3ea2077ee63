/*
 * Checks AWS Signature Version 4 signing against stored vectors, stage by stage: the canonical
 * request, the string to sign and the Authorization header. Each suite name is the stem of four
 * files, one holding the raw request and three the expected text of a stage, so a failure shows
 * which stage went wrong first. parseRequest() makes the request that the static stages read and
 * sign() then extends with headers. A separate test without a vector covers temporary credentials
 * by looking at the headers that sign() adds.
 */
#include "cloud/auth/sigv4_signer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/test_paths.h"

namespace ov::cloud {
namespace {

// Reads the bytes unchanged, because the results are compared exactly and even a trailing newline
// would count. A missing file fails the test but still returns an empty string.
std::string readVector(const std::string& name) {
  std::ifstream in(testing::testData("vectors/sigv4") / name, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parses the suite's raw request: request line, "Name:value" headers, blank line, body.
SignableRequest parseRequest(const std::string& raw) {
  SignableRequest request;
  std::istringstream in(raw);
  std::string line;
  std::getline(in, line);
  const std::size_t space = line.find(' ');
  // The target lies between the first and the last space, because it may contain spaces itself:
  // "GET /a b HTTP/1.1" gives the path "/a b".
  const std::size_t last = line.rfind(' ');
  request.method = line.substr(0, space);
  const std::string target = line.substr(space + 1, last - space - 1);
  const std::size_t question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string::npos) {
    request.query = target.substr(question + 1);
  }
  // Values keep their surrounding spaces, since trimming them is the signer's task. Lines must end
  // in a bare newline: a carriage return would stay in the line, and the blank line would no
  // longer look empty.
  while (std::getline(in, line) && !line.empty()) {
    const std::size_t colon = line.find(':');
    request.headers.emplace_back(line.substr(0, colon), line.substr(colon + 1));
  }
  request.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return request;
}

const AwsCredentials kSuiteCredentials{"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY"};
// 2015-08-30T12:36:00Z
const auto kSuiteTime = std::chrono::system_clock::time_point(std::chrono::seconds(1440938160));

class SigV4SuiteTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SigV4SuiteTest, EveryStepMatchesTheSuite) {
  const std::string name = GetParam();
  // Region and service are part of the signed scope, so they must be the ones the vectors were
  // made with.
  const SigV4Signer signer("us-east-1", "service");
  SignableRequest request = parseRequest(readVector(name + ".req"));
  // Taken before sign(), which adds headers to the same request.
  const std::string canonical = SigV4Signer::canonicalRequest(request);
  EXPECT_EQ(canonical, readVector(name + ".creq"));
  const std::string date = SigV4Signer::amzDate(kSuiteTime);
  EXPECT_EQ(signer.stringToSign(canonical, date), readVector(name + ".sts"));

  signer.sign(request, kSuiteCredentials, kSuiteTime);
  std::string authorization;
  // Headers are a list of pairs, so they have to be searched. If Authorization is absent, the
  // string stays empty and the comparison fails.
  for (const auto& [header, value] : request.headers) {
    if (header == "Authorization") {
      authorization = value;
    }
  }
  EXPECT_EQ(authorization, readVector(name + ".authz"));
}

INSTANTIATE_TEST_SUITE_P(Suite, SigV4SuiteTest,
                         ::testing::Values("get-vanilla", "get-vanilla-query-order-key-case",
                                           "get-vanilla-empty-query-key", "get-unreserved",
                                           "get-utf8", "get-header-value-trim", "post-vanilla",
                                           "post-x-www-form-urlencoded", "get-space",
                                           "get-relative-relative", "get-slashes"),
                         [](const auto& info) {
                           std::string n = info.param;
                           // GoogleTest does not accept '-' in test names, so get-vanilla is shown
                           // as get_vanilla. The parameter keeps its hyphens for the file names.
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

TEST(SigV4SignerTest, SessionTokenIsSignedAndSent) {
  const SigV4Signer signer("eu-west-1", "appsync");
  SignableRequest request{"POST", "/graphql", "", {{"Host", "api.example.com"}}, "{}"};
  AwsCredentials credentials = kSuiteCredentials;
  credentials.sessionToken = "session-token";
  signer.sign(request, credentials, kSuiteTime);
  std::string authorization;
  bool token = false;
  for (const auto& [header, value] : request.headers) {
    if (header == "Authorization")
      authorization = value;
    if (header == "X-Amz-Security-Token")
      token = value == "session-token";
  }
  EXPECT_TRUE(token);
  EXPECT_NE(authorization.find("/20150830/eu-west-1/appsync/aws4_request"), std::string::npos);
  // The caller gave only Host; the other two were added by sign(). The token must be in this list,
  // not merely sent, for the signature to cover it.
  EXPECT_NE(authorization.find("SignedHeaders=host;x-amz-date;x-amz-security-token"),
            std::string::npos);
}

}  // namespace
}  // namespace ov::cloud
