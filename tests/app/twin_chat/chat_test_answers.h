#pragma once

#include <libsoup/soup.h>

#include <string_view>

namespace ov::testing {

// Answers a request of the test server with a status and a JSON (or other) body.
inline void respond(SoupServerMessage* m, int status, std::string_view body,
                    const char* type = "application/json") {
  soup_server_message_set_status(m, status, nullptr);
  soup_server_message_set_response(m, type, SOUP_MEMORY_COPY, body.data(), body.size());
}

}  // namespace ov::testing
