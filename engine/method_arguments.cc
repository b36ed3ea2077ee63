#include "engine/method_arguments.h"

namespace ov::engine {

std::string requireString(const nlohmann::ordered_json& arguments, const char* key) {
  if (!arguments.is_object() || !arguments.contains(key) || !arguments[key].is_string()) {
    throw BadArguments(std::string("The argument \"") + key + "\" must be a string");
  }
  return arguments[key].get<std::string>();
}

}  // namespace ov::engine
