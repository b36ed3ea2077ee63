#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace ov {

class AppLocalizations;

// The text a screen shows for a failed report chat call, in the catalogue's language; reset times
// are written in `zoneId` (an IANA id; empty: the system's zone).
std::string chatErrorText(const AppLocalizations& texts, const std::exception_ptr& error,
                          std::string_view zoneId = {});

}  // namespace ov
