#pragma once

#include <string>
#include <vector>

#include "cloud/api/graphql_response.h"

namespace ov::cloud {

// The errors as one JSON list of their messages and types, for diagnostics and error texts.
std::string errorListText(const std::vector<GraphQLResponseError>& errors);

// The errors' messages joined with ", ", for texts shown to the user.
std::string joinedErrorMessages(const std::vector<GraphQLResponseError>& errors);

}  // namespace ov::cloud
