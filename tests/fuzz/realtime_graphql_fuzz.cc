// What the API sends: real-time protocol messages and the errors of GraphQL answers.
#include <chrono>

#include "cloud/api/graphql_response.h"
#include "cloud/api/realtime_message.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ov::fuzz::textOf(data, size);
  const ov::cloud::RealtimeMessage message = ov::cloud::RealtimeMessage::parse(text);
  // A keep-alive window is a span the connection can wait for: never negative, and a deadline
  // now + window must not overflow the clock.
  constexpr auto kLongest = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::duration::max()) /
                            2;
  if (message.connectionTimeout.count() < 0 || message.connectionTimeout > kLongest)
    __builtin_trap();
  ov::json::Json body;
  if (ov::fuzz::parseJson(text, body)) {
    for (const auto& error : ov::cloud::GraphQLResponseError::listFrom(body))
      (void)error.path.dump();
  }
  return 0;
}
