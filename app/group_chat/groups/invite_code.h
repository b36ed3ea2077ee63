#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ov {

inline constexpr std::string_view kInviteCodeAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr std::size_t kInviteCodeLength = 6;

// Six symbols of the alphabet, each uniform: bytes from `randomBytes` (the secure generator when
// empty) at or above the largest multiple of 36 are drawn again rather than folded.
std::string randomInviteCode(const std::function<std::string(std::size_t)>& randomBytes = {});

// A typed code as it is compared: surrounding white space removed, upper case.
std::string normalizeInviteCode(std::string_view typed);

}  // namespace ov
