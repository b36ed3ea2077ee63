#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/json_text.h"

// The entry point every harness defines: libFuzzer calls it in the fuzz build, the replay runner
// calls it once per corpus file in every build.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace ov::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input as JSON, or nothing when it does not parse (the readers under test take parsed JSON).
// nlohmann throws for a number too large for a double even when asked not to throw.
inline bool parseJson(std::string_view text, json::Json& out) {
  try {
    out = json::Json::parse(text, nullptr, false);
  } catch (const json::Json::exception&) {
    return false;
  }
  return !out.is_discarded();
}

// Runs `read`; the exceptions named are a reader's own answers and end it quietly, anything else
// escapes as a finding: ignoring<json::TypeError, Json::exception>([&] { ... }).
template <class F>
void ignoring(F&& read) {
  read();
}
template <class E, class... Rest, class F>
void ignoring(F&& read) {
  try {
    ignoring<Rest...>(read);
  } catch (const E&) {
  }
}

// Splits the input at the first NUL into two texts, for targets that take two strings.
inline std::pair<std::string_view, std::string_view> splitAtNul(std::string_view text) {
  const auto at = text.find('\0');
  if (at == std::string_view::npos)
    return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace ov::fuzz
