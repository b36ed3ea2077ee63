#pragma once

#include <map>
#include <string>

#include "tools/l10n_gen/catalogue.h"

namespace ov::l10n_gen {

// The C++ sources of a checked catalogue, by file name: the abstract AppLocalizations with one
// accessor per key, and one class per language.
std::map<std::string, std::string> generateCpp(const Catalogue& catalogue);

}  // namespace ov::l10n_gen
