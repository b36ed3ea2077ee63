#include "platform/crypto/base64.h"

#include <array>

#include "platform/crypto/crypto_error.h"

namespace ov::crypto {
namespace {

constexpr std::string_view kStandard =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrl =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(ByteView bytes, std::string_view alphabet, Padding padding) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6)
      out += alphabet[group >> shift & 0x3f];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const std::uint32_t group = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out += alphabet[group >> 18 & 0x3f];
    out += alphabet[group >> 12 & 0x3f];
    if (rest == 2)
      out += alphabet[group >> 6 & 0x3f];
    if (padding == Padding::include)
      out.append(3 - rest, '=');
  }
  return out;
}

Bytes decode(std::string_view text, std::string_view alphabet, const char* name) {
  std::array<int, 256> value;
  value.fill(-1);
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    value[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  }
  auto fail = [name](const std::string& why) {
    throw CryptoError(std::string("Invalid ") + name + ": " + why);
  };

  std::size_t length = text.size();
  while (length > 0 && text[length - 1] == '=')
    --length;
  const std::size_t pads = text.size() - length;
  if (pads > 0 && (pads > 2 || text.size() % 4 != 0))
    fail("wrong padding");

  Bytes out;
  out.reserve(length / 4 * 3 + 2);
  std::uint32_t group = 0;
  int bits = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int v = value[static_cast<unsigned char>(text[i])];
    if (v < 0)
      fail("unexpected character at position " + std::to_string(i));
    group = (group << 6 | static_cast<std::uint32_t>(v)) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  if (length % 4 == 1)
    fail("impossible length " + std::to_string(text.size()));
  return out;
}

}  // namespace

std::string base64Encode(ByteView bytes) {
  return encode(bytes, kStandard, Padding::include);
}

std::string base64UrlEncode(ByteView bytes, Padding padding) {
  return encode(bytes, kUrl, padding);
}

Bytes base64Decode(std::string_view text) {
  return decode(text, kStandard, "Base64");
}

Bytes base64UrlDecode(std::string_view text) {
  return decode(text, kUrl, "Base64url");
}

}  // namespace ov::crypto
