#include "platform/log/redact.h"

#include <gtest/gtest.h>

namespace ov::log {
namespace {

struct Case {
  std::string input;
  std::string expected;
};

TEST(RedactTest, QueryStringOfAUrl) {
  EXPECT_EQ(redactQuery("https://b.s3.amazonaws.com/k.json?X-Amz-Signature=abc&X-Amz-Credential=d"),
            "https://b.s3.amazonaws.com/k.json?<redacted>");
  EXPECT_EQ(redactQuery("https://example.com/a/b"), "https://example.com/a/b");
}

TEST(RedactTest, EveryCase) {
  const Case cases[] = {
      {"GET https://h.example/x?sig=1&t=2 failed: 403",
       "GET https://h.example/x?<redacted> failed: 403"},
      {"see 'wss://rt.example/graphql?header=e30&payload=x' now",
       "see 'wss://rt.example/graphql?<redacted>' now"},
      {"HTTPS://H.EXAMPLE/P?A=B", "HTTPS://H.EXAMPLE/P?<redacted>"},
      {"user jane.doe+dna@example.co.uk signed in", "user j***@example.co.uk signed in"},
      {"a@b has no domain dot", "a@b has no domain dot"},
      {"Authorization: Bearer abc.def-ghi", "Authorization: <redacted>"},
      {"header Bearer abc.def-ghi,next", "header Bearer <redacted>,next"},
      {"id eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig_x-1 end", "id <redacted> end"},
      {R"({"accessToken":"s3cr3t","name":"x"})", R"({"accessToken":"<redacted>","name":"x"})"},
      {"refresh_token=abc&scope=openid", "refresh_token=<redacted>&scope=openid"},
      {"apiKey: da2-xyz", "apiKey: <redacted>"},
      {"code=123456 sent", "code=<redacted> sent"},
      {"zipcode=12345 kept", "zipcode=12345 kept"},
      {"nothing secret here: 5 items", "nothing secret here: 5 items"},
      // A quoted key right after a separator is a key, not the value.
      {R"(token= "idToken": "SECRET")", R"(token= "idToken": "<redacted>")"},
      {R"(token="accessToken" : "SECRET", n=1)", R"(token="accessToken" : "<redacted>", n=1)"},
      {R"(token= "plain quoted" x)", R"(token= "<redacted>" x)"},
      // A quoted secret followed by a colon is still the value, not a key.
      {R"("RefreshToken":"Zq8vK2" :next)", R"("RefreshToken":"<redacted>" :next)"},
      // A value that is itself a bearer token or the next secret key.
      {"token= Bearer SECRET", "token= Bearer <redacted>"},
      {"bearer Bearer SECRET", "bearer Bearer <redacted>"},
      {"bearer  password: SECRET x", "bearer  password: <redacted> x"},
      {"apiKey_: password: SECRET", "apiKey_: password: <redacted>"},
      {"token=password=SECRET&a=1", "token=password=<redacted>&a=1"},
      {R"(X-Amz-Signature= "apiKey":"SECRET")", R"(X-Amz-Signature= "apiKey":"<redacted>")"},
      {R"(secretio: "RefreshToken":"SECRET")", R"(secretio: "RefreshToken":"<redacted>")"},
      // Padding of a base64 value is no key.
      {"token=abc== next", "token=<redacted> next"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(redact(c.input), c.expected) << c.input;
}

TEST(RedactTest, ShortenedIds) {
  const Case cases[] = {
      {"GX-20240105-8f3a2c", "GX-2…"}, {"12345", "1234…"}, {"1234", "…"}, {"", "…"}};
  for (const Case& c : cases)
    EXPECT_EQ(shortenId(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace ov::log
