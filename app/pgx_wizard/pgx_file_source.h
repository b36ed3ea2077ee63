#pragma once

#include <exception>
#include <string>

#include "platform/async/task.h"
#include "platform/http/response.h"

namespace ov {

class S3DataService;

// Where the wizard's report files come from: a signed download of a storage key on behalf of a
// genome account. The report-file service in the application, fakes in tests.
class PgxFileSource {
 public:
  virtual ~PgxFileSource() = default;
  // The response whatever its status; throws when no address could be signed or the network
  // failed.
  virtual async::Task<http::Response> getResponse(std::string key, std::string custID) = 0;
};

// The report-file service (S3DataService.getResponse).
class ReportFilePgxSource : public PgxFileSource {
 public:
  // `files` outlives the source.
  explicit ReportFilePgxSource(const S3DataService& files) : files_(files) {}
  async::Task<http::Response> getResponse(std::string key, std::string custID) override;

 private:
  const S3DataService& files_;
};

// The text a failure shows: "Exception: " and the message for errors of the report files,
// the network layer's own text for its errors, the user's words when the service was not reached.
std::string failureText(const std::exception& error);
std::string failureText(std::exception_ptr error);

}  // namespace ov
