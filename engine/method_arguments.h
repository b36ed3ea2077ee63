#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace ov::engine {

// Thrown by a plug-in for arguments it cannot use; the caller gets a "bad_arguments" error.
class BadArguments : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The named member of a call's arguments, which must be a JSON object holding a string there.
std::string requireString(const nlohmann::ordered_json& arguments, const char* key);

}  // namespace ov::engine
