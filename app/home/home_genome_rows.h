#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/json/json_text.h"

namespace ov {

// One of the login's genomes as `account_data` lists it (custID, account_type, gender,
// creationTime).
using GenomeRow = json::Json;

// The rows of an `account_data` text, decoded once: maps with a non-empty custID, in order.
// Anything that is not a list gives no rows.
std::vector<GenomeRow> genomeRowsFromAccountData(const std::optional<std::string>& accountData);

// A field of a row rendered as text; empty when missing.
std::string rowText(const GenomeRow& row, const char* key);

std::vector<std::string> custIdsOf(const std::vector<GenomeRow>& rows);

}  // namespace ov
