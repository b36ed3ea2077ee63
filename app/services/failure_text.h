#pragma once

#include <exception>
#include <string>

namespace ov {

class AppLocalizations;

// What a screen shows of a failure after its own prefix: `textForm`, the failure's text as the
// screen words it, unless the service was not reached at all; that is said in the catalogue's
// words, never in the network layer's.
std::string userFailureText(const std::exception& error, std::string textForm,
                            const AppLocalizations& texts);

// The usual text form of a failure raised with a message: "Exception: " and the message.
std::string exceptionText(const std::exception& error, const AppLocalizations& texts);

}  // namespace ov
