#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// Reads of the panel documents' `extra` objects. Absent or null values are outcomes (0, "",
// empty); a value of another JSON kind is a json::TypeError naming the key.

// A JSON number cut toward zero; 0 when absent or null.
std::int64_t countIn(const json::Json& object, const char* key);
// The text form of the value; "" when absent or null.
std::string textIn(const json::Json& object, const char* key);
// An object; {} when absent or null.
const json::Json& objectIn(const json::Json& object, const char* key);
// An object; {} when absent or of any other kind.
const json::Json& objectOrEmpty(const json::Json& object, const char* key);
// A list; [] when absent or null.
const json::Json& listIn(const json::Json& object, const char* key);
// The text form of every element of the list under `key`; empty when absent or null.
std::vector<std::string> textsIn(const json::Json& object, const char* key);
// The value itself when it is an object; `what` names it in the error.
const json::Json& objectElement(const json::Json& value, const char* what);

}  // namespace ov
