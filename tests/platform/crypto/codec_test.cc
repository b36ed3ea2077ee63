#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"

namespace ov::crypto {
namespace {

using ::testing::HasSubstr;

// RFC 4648, section 10.
TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64Encode(asBytes(plain)), encoded);
    EXPECT_EQ(toText(base64Decode(encoded)), plain);
    EXPECT_EQ(base64UrlEncode(asBytes(plain)), encoded);
  }
}

TEST(Base64, UrlAlphabetAndPadding) {
  const Bytes bytes = {0xfb, 0xff, 0xbf};
  EXPECT_EQ(base64Encode(bytes), "+/+/");
  EXPECT_EQ(base64UrlEncode(bytes), "-_-_");
  EXPECT_EQ(base64UrlDecode("-_-_"), bytes);

  const Bytes two = {0xfb, 0xff};
  EXPECT_EQ(base64UrlEncode(two), "-_8=");
  EXPECT_EQ(base64UrlEncode(two, Padding::omit), "-_8");
  EXPECT_EQ(base64UrlDecode("-_8"), two);
  EXPECT_EQ(base64Decode("Zg"), Bytes{'f'});
}

TEST(Base64, RoundTripsEveryByte) {
  Bytes all;
  for (int i = 0; i < 256; ++i)
    all.push_back(static_cast<std::uint8_t>(i));
  for (std::size_t length : {0u, 1u, 2u, 3u, 255u, 256u}) {
    const Bytes part(all.begin(), all.begin() + length);
    EXPECT_EQ(base64Decode(base64Encode(part)), part);
    EXPECT_EQ(base64UrlDecode(base64UrlEncode(part, Padding::omit)), part);
  }
}

TEST(Base64, BadInputIsAClearError) {
  struct Case {
    const char* input;
    bool url;
    const char* message;
  };
  const Case cases[] = {
      {"Zm9v!", false, "Invalid Base64: unexpected character at position 4"},
      {"Zm 9v", false, "unexpected character at position 2"},
      {"-_8=", false, "unexpected character at position 0"},
      {"+/8=", true, "Invalid Base64url: unexpected character at position 0"},
      {"Zg=", false, "wrong padding"},
      {"Zg===", false, "wrong padding"},
      {"Z=g=", false, "unexpected character at position 1"},
      {"Zm9vY", false, "impossible length 5"},
  };
  for (const auto& c : cases) {
    try {
      c.url ? base64UrlDecode(c.input) : base64Decode(c.input);
      ADD_FAILURE() << "accepted " << c.input;
    } catch (const CryptoError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.input;
    }
  }
}

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase) {
  EXPECT_EQ(hexEncode(Bytes{0x00, 0x7f, 0xab, 0xff}), "007fabff");
  EXPECT_EQ(hexDecode("007FabFF"), (Bytes{0x00, 0x7f, 0xab, 0xff}));
  EXPECT_EQ(hexDecode(""), Bytes{});
  EXPECT_THROW(hexDecode("abc"), CryptoError);
  try {
    hexDecode("00zz");
    ADD_FAILURE();
  } catch (const CryptoError& e) {
    EXPECT_THAT(e.what(), HasSubstr("bad digit at position 2"));
  }
}

}  // namespace
}  // namespace ov::crypto
