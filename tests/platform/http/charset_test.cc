#include "platform/http/charset.h"

#include <gtest/gtest.h>

#include "platform/http/http_error.h"

namespace ov::http {
namespace {

TEST(CharsetTest, CharsetParameterOfAContentType) {
  EXPECT_EQ(charsetOf("text/plain; charset=ISO-8859-1"), "iso-8859-1");
  EXPECT_EQ(charsetOf("application/json;Charset=\"UTF-8\";q=1"), "utf-8");
  EXPECT_EQ(charsetOf("text/html; level=1; charset=latin1 "), "latin1");
  EXPECT_EQ(charsetOf("application/json"), "");
  EXPECT_EQ(charsetOf(""), "");
}

TEST(CharsetTest, DecodesUtf8ByDefaultAndLatin1WhenNamed) {
  EXPECT_EQ(decodeText("Gr\xc3\xbc\xc3\x9f"
                       "e",
                       ""),
            "Grüße");
  EXPECT_EQ(decodeText("Gr\xfc\xdf"
                       "e",
                       "iso-8859-1"),
            "Grüße");
  EXPECT_EQ(decodeText("\xa0\xff", "latin1"), "\u00a0\u00ff");
  EXPECT_EQ(decodeText("plain", "us-ascii"), "plain");
}

TEST(CharsetTest, InvalidBytesAndUnknownCharsetsAreClearErrors) {
  try {
    decodeText("ok\xfcno", "utf-8");
    FAIL();
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::Decode);
    EXPECT_STREQ(e.what(), "Response body is not valid UTF-8 (byte 2)");
  }
  EXPECT_THROW(decodeText("x", "shift_jis"), HttpError);
}

}  // namespace
}  // namespace ov::http
