/*
 * Passes the wizard's download requests on to the report-file service and words its failures for
 * the user.
 */
#include "app/pgx_wizard/pgx_file_source.h"

#include "app/l10n/lookup_app_localizations.h"
#include "app/services/failure_text.h"
#include "app/services/s3_data_service.h"
#include "platform/http/http_error.h"

namespace ov {

async::Task<http::Response> ReportFilePgxSource::getResponse(std::string key, std::string custID) {
  auto getting = files_.getResponse(std::move(key), std::move(custID));
  co_return co_await getting;
}

std::string failureText(const std::exception& error) {
  // The wizard's texts are English.
  const AppLocalizations& texts = sharedAppLocalizations("en");
  // The cast also accepts classes derived from HttpError.
  if (dynamic_cast<const http::HttpError*>(&error) != nullptr)
    return userFailureText(error, error.what(), texts);
  return exceptionText(error, texts);
}

// Rethrowing is the way to reach the exception behind the pointer, which must not be null;
// anything not derived from std::exception gets a fixed text.
std::string failureText(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return failureText(e);
  } catch (...) {
    return "Exception: unknown error";
  }
}

}  // namespace ov
