#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace ov::json {

using Json = nlohmann::ordered_json;

// Decodes `value` again and again while it is a string holding JSON text, so an AWSJSON value
// that arrived encoded as text once or several times comes back as JSON. A string that is not
// JSON text (or any other value) is returned as it stands.
Json decodeJsonText(Json value);

// The value's text form: strings unchanged, null "null", true/false, integers in decimal,
// floating-point numbers always with a point or an exponent (1.0 -> "1.0", 1e21 -> "1e+21"),
// lists "[a, b]" and maps "{key: value}" with their elements in text form.
std::string textOf(const Json& value);

}  // namespace ov::json
