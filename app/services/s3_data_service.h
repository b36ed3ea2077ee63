#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

namespace ov {

// Turns report-file keys or addresses into signed download addresses and fetches them. The
// private reports bucket is never accessed with credentials of our own: every fetch asks the
// back end for a fresh signed address. The composition root makes one over its transport.
class S3DataService {
 public:
  // An answer of the GraphQL API: `data` as JSON text (absent when the answer has none).
  struct GraphQLAnswer {
    std::optional<std::string> data;
    json::Json errors = json::Json::array();
  };

  // What the service sends over the network; the cloud client and an HTTP client in the
  // application, fakes in tests.
  class Transport {
   public:
    virtual ~Transport() = default;
    virtual async::Task<GraphQLAnswer> query(std::string document, json::Json variables) = 0;
    // A plain GET without headers of our own.
    virtual async::Task<http::Response> get(std::string url) = 0;
    // The private bucket the report files are kept in.
    virtual std::string reportsBucket() const = 0;
  };

  // `transport` outlives the service.
  explicit S3DataService(Transport& transport) : transport_(transport) {}

  // The storage key of a key or an address of the reports bucket `bucket`; throws
  // std::runtime_error "Invalid S3 URL format: <input>" for anything else.
  static std::string keyFor(const std::string& urlOrKey, const std::string& bucket);
  // The first UUID in the key, as written; throws "No custID in report key: <key>".
  static std::string custIDFor(const std::string& key);

  // One file of the answer: its signed address, and why the service refused it.
  struct FileAddress {
    std::optional<std::string> url;
    std::optional<std::string> error;
  };
  // One entry per file of the answer, in its order.
  async::Task<std::vector<FileAddress>> fileAddresses(std::string custID,
                                                      std::vector<std::string> keys,
                                                      bool checkExists = false) const;
  // One signed address or none per file of the answer, in its order.
  async::Task<std::vector<std::optional<std::string>>> presignedUrls(
      std::string custID, std::vector<std::string> keys, bool checkExists = false) const;
  async::Task<std::string> fetchS3TextData(std::string urlOrKey) const;
  async::Task<std::vector<json::Json>> fetchS3JsonData(std::string urlOrKey) const;
  // The response whatever its status.
  async::Task<http::Response> getResponse(std::string urlOrKey,
                                          std::optional<std::string> custID = std::nullopt) const;
  // A plain GET of a signed address, whatever its status.
  async::Task<http::Response> download(std::string signedUrl) const;
  // The same response with a content type that names UTF-8 unless it names a charset already.
  static http::Response asUtf8(http::Response response);

 private:
  // A GET whose network failures name the file's kind instead of its address.
  async::Task<http::Response> fetch(std::string signedUrl) const;

  Transport& transport_;
};

}  // namespace ov
