/*
 * Checks how S3DataService turns keys into signed addresses and addresses into contents, mostly
 * with a fake transport that answers from memory. A test sets the back end's reply and the
 * responses per address, runs the service, then looks at the result and at the recorded queries
 * and downloads. The stall test replaces the fake download with a real HTTP client and a local
 * server, because the timeout arises in the client. The file kind that appears in that timeout's
 * message is checked on its own at the end.
 */
#include <gtest/gtest.h>

#include "app/services/report_file_kind.h"
#include "app/services/s3_data_service.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/http/http_error.h"
#include "tests/support/fake_report_files.h"
#include "tests/support/soup_test_server.h"

namespace ov {
namespace {

using async::runUntilComplete;
using json::Json;

constexpr const char* kKey = "reports/pgx/pgx_0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9.json";

class S3DataServiceFetchTest : public ::testing::Test {
 protected:
  std::string errorOf(async::Task<std::string> task) {
    try {
      runUntilComplete(std::move(task));
    } catch (const std::exception& error) {
      return error.what();
    }
    return "(no error)";
  }

  // Declared before the service, which is constructed from it.
  testing::FakeReportFiles files_;
  const S3DataService service_{files_};
};

TEST_F(S3DataServiceFetchTest, AsksOnceForAllKeysAndKeepsTheirOrder) {
  // One reply for each outcome: an address, a refusal and a null address. The reply's keys (a, b,
  // c) differ from those asked for (reports/a and so on), so the expected result cannot rest on
  // equal keys, only on their order.
  files_.answer =
      testing::FakeReportFiles::filesAnswer({{{"key", "a"}, {"url", "https://signed/a"}},
                                             {{"key", "b"}, {"error", "not yours"}},
                                             {{"key", "c"}, {"url", nullptr}}});
  // The three inputs are a key behind its bucket, an address with the bucket as host, and a plain
  // key. All are reduced to plain keys before the query is sent, as the recorded variables show.
  auto urls = runUntilComplete(service_.presignedUrls(
      "G1", {"orvanta-reports-dev/reports/a", "https://orvanta-reports-dev/reports/b", "reports/c"},
      true));
  EXPECT_EQ(urls, (std::vector<std::optional<std::string>>{"https://signed/a", std::nullopt,
                                                           std::nullopt}));
  ASSERT_EQ(files_.queries.size(), 1u);
  EXPECT_EQ(files_.queries[0].variables, Json({{"custID", "G1"},
                                               {"keys", {"reports/a", "reports/b", "reports/c"}},
                                               {"checkExists", true}}));
  EXPECT_NE(files_.queries[0].document.find("getReportFileUrlsSecure(custID: $custID, keys: "
                                            "$keys, checkExists: $checkExists)"),
            std::string::npos);
}

TEST_F(S3DataServiceFetchTest, FilesEncodedTwiceAsTextStillDecode) {
  // The inner dump turns the list into text, and the outer one turns that text into a quoted JSON
  // string. After the answer itself is parsed, the files field is still a string whose parsing
  // gives another string, and only the next parse gives the list.
  Json files = Json::array({{{"key", "a"}, {"url", "https://signed/a"}}});
  Json data = {{"getReportFileUrlsSecure", {{"files", Json(files.dump()).dump()}}}};
  files_.answer = {data.dump(), Json::array()};
  EXPECT_EQ(runUntilComplete(service_.presignedUrls("G1", {"reports/a"})),
            (std::vector<std::optional<std::string>>{"https://signed/a"}));
}

TEST_F(S3DataServiceFetchTest, BackEndRefusalsAndStatusesGiveTheirTexts) {
  struct Case {
    S3DataService::GraphQLAnswer answer;
    std::map<std::string, http::Response> files;
    std::string error;
  };
  // The cases follow the request through its stages: no data at all, a null field, a refusal for
  // the one file, then failing downloads. In the 404 case the address has no entry in the file
  // map, and in the last case the empty reason phrase is reported as null.
  const Case cases[] = {
      {{std::nullopt, Json::array()}, {}, "Could not get report file URLs: []"},
      {{std::nullopt, Json::array({{{"message", "Unauthorized"}}})},
       {},
       "Could not get report file URLs: [{message: Unauthorized}]"},
      {{R"({"getReportFileUrlsSecure":null})", Json::array()},
       {},
       "Could not get report file URLs: empty response"},
      {testing::FakeReportFiles::filesAnswer(Json::array({{{"key", kKey}, {"error", "denied"}}})),
       {},
       std::string("Access to report file denied: ") + kKey},
      {testing::FakeReportFiles::filesAnswer(
           Json::array({{{"key", kKey}, {"url", "https://s/1"}}})),
       {},
       "Failed to download text from S3: HTTP 404 - Not Found"},
      {testing::FakeReportFiles::filesAnswer(
           Json::array({{{"key", kKey}, {"url", "https://s/1"}}})),
       {{"https://s/1", http::Response{500, "", {}, ""}}},
       "Failed to download text from S3: HTTP 500 - null"},
  };
  for (const Case& c : cases) {
    // Both halves are replaced on each round, so no response from an earlier case can satisfy a
    // later one.
    files_.answer = c.answer;
    files_.files = c.files;
    EXPECT_EQ(errorOf(service_.fetchS3TextData(kKey)), c.error);
  }
  EXPECT_EQ(errorOf(service_.fetchS3TextData("/")), "Invalid S3 URL format: /");
}

TEST_F(S3DataServiceFetchTest, TextAndJsonFetchesDecodeUtf8WhateverTheServerSaid) {
  files_.answer =
      testing::FakeReportFiles::filesAnswer(Json::array({{{"key", kKey}, {"url", "https://s/1"}}}));
  // The bytes C3 A9 are the UTF-8 form of é. The content type set below names no charset, yet the
  // text must come back with the same bytes.
  http::Response response{200, "OK", {}, "[{\"gene\":\"CYP2C19\",\"note\":\"\xC3\xA9\"}]"};
  response.headers.set("Content-Type", "application/json");
  files_.files["https://s/1"] = response;
  EXPECT_EQ(runUntilComplete(service_.fetchS3TextData(kKey)),
            "[{\"gene\":\"CYP2C19\",\"note\":\"\xC3\xA9\"}]");
  auto rows = runUntilComplete(service_.fetchS3JsonData(kKey));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["gene"], "CYP2C19");
  // One download for the text and one for the JSON: the service does not reuse the first body.
  EXPECT_EQ(files_.gets.size(), 2u);

  // Valid JSON, but an object where rows are expected, so the failure is one of type and not of
  // parsing.
  files_.files["https://s/1"].body = R"({"not":"a list"})";
  EXPECT_THROW(runUntilComplete(service_.fetchS3JsonData(kKey)), json::TypeError);
}

TEST_F(S3DataServiceFetchTest, Utf8ContentTypeIsAddedOnlyWithoutACharset) {
  // A missing type becomes the general binary type with a charset. An existing charset is found
  // whatever its letter case and is kept, even when it is not UTF-8.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "application/octet-stream; charset=utf-8"},
      {"text/plain", "text/plain; charset=utf-8"},
      {"text/plain; CHARSET=ISO-8859-1", "text/plain; CHARSET=ISO-8859-1"},
  };
  for (const auto& [given, expected] : cases) {
    http::Response response{200, "OK", {}, "x"};
    if (given) {
      response.headers.set("content-type", *given);
    }
    EXPECT_EQ(S3DataService::asUtf8(response).headers.get("content-type"), expected);
  }
}

// Report files fetched over real HTTP from a server that stops sending.
class StallingReportFiles : public testing::FakeReportFiles {
 public:
  // Gives each key a route that stalls, before the server starts. The handlers capture this
  // object, so it must stay in place while the server runs.
  explicit StallingReportFiles(const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
      server_.handle("/orvanta-reports-dev/" + key,
                     [this](SoupServerMessage* m) { server_.stall(m); });
    server_.start();
  }
  // The address carries a signature in its query, which lets the test notice if an address leaks
  // into an error message.
  std::string address(const std::string& key) const {
    return server_.url("/orvanta-reports-dev/" + key + "?X-Amz-Signature=secret");
  }
  async::Task<http::Response> get(std::string url) override {
    auto sending = http_.send(http::Request::get(url));
    co_return co_await sending;
  }

 private:
  // Declared before the client, so the client is destroyed first, while the server still exists.
  testing::SoupTestServer server_;
  // The short idle limit keeps the test quick. The same 200 ms appears in the expected message, so
  // the two must change together.
  http::Client http_{http::Client::Options{.idleTimeout = std::chrono::milliseconds(200)}};
};

TEST(S3DataServiceStallTest, AStalledDownloadNamesTheFilesKindNotItsAddress) {
  const std::vector<std::string> keys = {"reports/legacy/celiac/celiac_microarray_G1.json",
                                         "reports/pdf/Orvanta_celiac_G1.pdf"};
  StallingReportFiles files(keys);
  const S3DataService service{files};
  for (const std::string& key : keys) {
    try {
      runUntilComplete(service.download(files.address(key)));
      ADD_FAILURE() << key;
    } catch (const http::HttpError& error) {
      EXPECT_EQ(error.kind(), http::HttpError::Kind::Timeout);
      // Comparing the whole text leaves no room for the address. The first key, for example, must
      // give "No data received for 200 ms (report data)".
      EXPECT_EQ(std::string(error.what()),
                "No data received for 200 ms (" + reportFileKind(key) + ")");
    }
  }
}

TEST(ReportFileKindTest, ByTheFilesType) {
  // The query is ignored and letter case does not matter, so a.PDF?… is a PDF report. The dot in
  // the folder v1.2 is not taken for an extension, and without a known one the general text is
  // used.
  const std::pair<const char*, const char*> cases[] = {
      {"https://s/bucket/reports/a.PDF?X-Amz-Signature=x", "PDF report"},
      {"reports/legacy/celiac/celiac_microarray_G1.json", "report data"},
      {"reports/tables/nutrition.csv", "report table"},
      {"downloads/G1.vcf.gz", "genome data file"},
      {"reports/v1.2/readme", "report file"},
      {"", "report file"},
  };
  for (const auto& [address, kind] : cases)
    EXPECT_EQ(reportFileKind(address), kind) << address;
}

}  // namespace
}  // namespace ov
