/*
 * Draws random invite codes and brings typed ones into the same upper-case form, so that the two
 * can be compared.
 */
#include "app/group_chat/groups/invite_code.h"

#include "platform/crypto/random.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {

std::string randomInviteCode(const std::function<std::string(std::size_t)>& randomBytes) {
  constexpr unsigned kAccepted = 256 - 256 % kInviteCodeAlphabet.size();  // 252
  std::string code;
  while (code.size() < kInviteCodeLength) {
    std::string bytes;
    if (randomBytes) {
      bytes = randomBytes(kInviteCodeLength);
    } else {
      crypto::Bytes drawn = crypto::randomBytes(kInviteCodeLength);
      bytes.assign(drawn.begin(), drawn.end());
    }
    for (unsigned char byte : bytes) {
      // With 36 symbols, bytes 252 to 255 are skipped, as they would favour the first four
      // letters; 251 gives index 35, "9". Bytes left over once the code is full are ignored.
      if (byte >= kAccepted || code.size() == kInviteCodeLength)
        continue;
      code += kInviteCodeAlphabet[byte % kInviteCodeAlphabet.size()];
    }
  }
  return code;
}

std::string normalizeInviteCode(std::string_view typed) {
  return text::asciiUpperCase(text::trim(typed));
}

}  // namespace ov
