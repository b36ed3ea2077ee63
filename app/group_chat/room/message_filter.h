#pragma once

#include <string_view>

namespace ov {

// The room's client-side content filter: false for a text that holds a UUID anywhere or one of
// the blocked words (some only as whole words, the others also as the start of a word).
bool validateChatMessage(std::string_view text);

inline constexpr const char* kMessageRejectedText =
    "Message rejected: No UUIDs or profanity allowed.";

}  // namespace ov
