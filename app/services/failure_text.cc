/*
 * Words failures for screens: an unreachable service gets the catalogue's network text, and in
 * that case the text form built by the caller, or by exceptionText(), is dropped.
 */
#include "app/services/failure_text.h"

#include "app/l10n/app_localizations.h"
#include "cloud/api/service_unreachable.h"

namespace ov {

std::string userFailureText(const std::exception& error, std::string textForm,
                            const AppLocalizations& texts) {
  if (cloud::isServiceUnreachable(error))
    return texts.profNetworkError();
  return textForm;
}

std::string exceptionText(const std::exception& error, const AppLocalizations& texts) {
  return userFailureText(error, std::string("Exception: ") + error.what(), texts);
}

}  // namespace ov
