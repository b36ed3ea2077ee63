/*
 * Checks at run time that the exceptions thrown across the app, cloud, pdf and platform code can
 * be caught through the one base type Error, and that each carries the text meant for the user. A
 * table pairs a throwing function with the expected text, and a single loop raises each entry and
 * compares both userText() and what(). A compile-time check holds the opposite for cancellation,
 * which must not be an Error. The last test covers an Error built from two texts, where the user's
 * text and the technical one differ.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/twin_chat/rura_riva_exception.h"
#include "app/upload/cram_reference_check.h"
#include "app/upload/wgs_upload_exception.h"
#include "app/watch_link/garmin_service.h"
#include "cloud/api/api_exception.h"
#include "cloud/auth/auth_exception.h"
#include "cloud/auth/srp_math.h"
#include "cloud/config/configuration_exception.h"
#include "cloud/model/model_errors.h"
#include "cloud/storage/storage_exception.h"
#include "pdf/document.h"
#include "pdf/image_block.h"
#include "platform/assets/asset_error.h"
#include "platform/async/errors.h"
#include "platform/crypto/crypto_error.h"
#include "platform/desktop/launch_error.h"
#include "platform/error/error.h"
#include "platform/http/http_error.h"
#include "platform/json/type_error.h"
#include "platform/secure_store/secure_store_error.h"
#include "platform/settings/settings_error.h"

namespace ov {
namespace {

// Cancellation ends work quietly; it is never shown as a failure.
static_assert(!std::is_base_of_v<Error, async::CancelledError>);

// One row of the table: how to raise an exception and what it must say once it is caught as Error.
struct Family {
  std::string name;
  // A function rather than a stored exception: holding an Error by value would slice off the
  // derived type, and the test needs the real type to be thrown.
  std::function<void()> raise;
  // Compared in full, not as a substring, so any status, code or prefix that leaks into the text
  // fails the test.
  std::string userText;
};

// Expected from ModelCodeGenError::nullField("Genome", "owner"); neither the model's name nor the
// field's appears in it.
const std::string kNullField =
    "The field you are accessing is not nullable but has a null value. It was marked as required "
    "(!) in your schema.graphql but the containing model class was initialized without setting "
    "its value.";

// Building the table throws nothing; each exception is constructed only when its raise() runs
// inside the test's try block. A new exception family needs a row here, since the loop knows no
// others.
std::vector<Family> families() {
  return {
      {"HttpError",
       [] { throw http::HttpError(http::HttpError::Kind::Network, "GET http://x/ failed"); },
       "GET http://x/ failed"},
      {"LaunchError", [] { throw desktop::LaunchError("No application opens this file."); },
       "No application opens this file."},
      {"SecureStoreError",
       [] {
         throw secure_store::SecureStoreError(secure_store::SecureStoreError::Kind::unavailable,
                                              "No keyring");
       },
       "No keyring"},
      {"AssetError", [] { throw assets::AssetError("data/x.json", "missing"); },
       "Asset \"data/x.json\": missing"},
      {"CryptoError", [] { throw crypto::CryptoError("bad Base64"); }, "bad Base64"},
      {"SettingsError", [] { throw settings::SettingsError("webHost: not a string"); },
       "webHost: not a string"},
      {"ModelCodeGenError", [] { throw ModelCodeGenError::nullField("Genome", "owner"); },
       kNullField},
      {"ConfigurationException", [] { throw cloud::ConfigurationException("Not an object"); },
       "Not an object"},
      {"AuthException",
       [] {
         // Two strings go in, but only the second, the message, is expected back; the service's
         // error name must stay out of the text.
         throw cloud::AuthException::fromService("NotAuthorizedException",
                                                 "Incorrect username or password.");
       },
       "Incorrect username or password."},
      {"SrpError", [] { throw cloud::SrpError("B is zero"); }, "B is zero"},
      {"ApiException",
       [] {
         // The status 500 travels beside the message and must not show up in the text, which stays
         // "Server error".
         throw cloud::ApiException(cloud::ApiException::Kind::httpStatus, "Server error", 500);
       },
       "Server error"},
      {"StorageException",
       [] {
         throw cloud::StorageException(cloud::StorageException::Kind::notFound, "No such key");
       },
       "No such key"},
      {"ImageError", [] { throw pdf::ImageError("Not a PNG or JPEG picture"); },
       "Not a PNG or JPEG picture"},
      {"LayoutError", [] { throw pdf::LayoutError("A block is taller than the page"); },
       "A block is taller than the page"},
      {"GarminApiException", [] { throw GarminApiException(409, "Request failed"); },
       "Request failed"},
      {"WgsUploadException",
       [] { throw upload::WgsUploadException("Another upload is already in progress."); },
       "Another upload is already in progress."},
      {"FileEndedEarly", [] { throw upload::FileEndedEarly(); }, "File ended early"},
      {"CramFormatError", [] { throw upload::CramFormatError("truncated header"); },
       "truncated header"},
      {"RuraRivaException", [] { throw RuraRivaException(500, "Report chat failed (500)"); },
       "Report chat failed (500)"},
      {"TimeoutError", [] { throw async::TimeoutError("Timed out after 30 s"); },
       "Timed out after 30 s"},
      {"GioError", [] { throw async::GioError(1, 2, "Connection refused"); }, "Connection refused"},
      {"TypeError", [] { throw json::TypeError("custID: not a string"); }, "custID: not a string"},
      {"ReportFormatError", [] { throw ReportFormatError("Not a report of this version"); },
       "Not a report of this version"},
  };
}

TEST(ErrorFamilies, EveryFamilyIsCaughtAsErrorWithItsText) {
  for (const Family& family : families()) {
    SCOPED_TRACE(family.name);
    // Declared inside the loop so that one family's success cannot hide the failure of the next.
    bool caught = false;
    try {
      family.raise();
    } catch (const Error& error) {
      // Reached only if the thrown type derives publicly and unambiguously from Error; otherwise
      // the catch-all below swallows the exception, the flag stays false and the loop goes on to
      // the remaining families.
      caught = true;
      EXPECT_EQ(error.userText(), family.userText);
      // These families give what() and userText() the same words; the test below covers the case
      // where they differ.
      EXPECT_EQ(std::string(error.what()), family.userText);
    } catch (...) {
    }
    EXPECT_TRUE(caught) << "not an ov::Error";
  }
}

TEST(ErrorFamilies, SeparateTechnicalTextStaysOutOfTheUserText) {
  // With two arguments the first is for the user and the second is the technical text that what()
  // returns.
  const Error error("Could not reach the server.", "GET https://example.org/x: timed out");
  EXPECT_EQ(error.userText(), "Could not reach the server.");
  EXPECT_STREQ(error.what(), "GET https://example.org/x: timed out");
}

}  // namespace
}  // namespace ov
