#include "platform/http/url_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/http/http_error.h"

namespace ov::http {
namespace {

TEST(UrlPolicyTest, HttpsEverywhereAndPlainHttpOnlyOnLoopback) {
  using Kind = HttpError::Kind;
  const std::pair<const char*, std::optional<Kind>> cases[] = {
      {"https://api.example.com/graphql", std::nullopt},
      {"wss://rt.example.com/graphql", std::nullopt},
      {"http://127.0.0.1:47330/graphql", std::nullopt},
      {"http://127.5.0.1/x", std::nullopt},
      {"http://localhost:8080/", std::nullopt},
      {"ws://[::1]:9/x", std::nullopt},
      {"http://example.com/x?sig=secret", Kind::InsecureUrl},
      {"ws://10.0.0.2/x", Kind::InsecureUrl},
      {"http://localhost.example.com/", Kind::InsecureUrl},
      {"http://127.0.0.1.evil.example/", Kind::InsecureUrl},
      {"http://127.evil.example/", Kind::InsecureUrl},
      {"HTTPS://API.EXAMPLE.COM/x", std::nullopt},
      {"HTTP://127.0.0.1/x", std::nullopt},
      {"ftp://example.com/file", Kind::InvalidUrl},
      {"not a url?token=secret", Kind::InvalidUrl},
      {"https:///path-only", Kind::InvalidUrl},
  };
  for (const auto& [url, expected] : cases) {
    try {
      requireSecureUrl(url);
      EXPECT_FALSE(expected.has_value()) << url;
    } catch (const HttpError& e) {
      ASSERT_TRUE(expected.has_value()) << url << ": " << e.what();
      EXPECT_EQ(e.kind(), *expected) << url;
      EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
  }
}

TEST(UrlPolicyTest, ATextWithANulIsNoUrl) {
  const std::string cut("https://api.example.com\0.evil.example/x", 39);
  EXPECT_FALSE(parseUrl(cut).has_value());
  EXPECT_FALSE(isSecureUrl(cut));
  EXPECT_THROW(requireSecureUrl(cut), HttpError);
}

TEST(UrlPolicyTest, WebOrMailAddresses) {
  const std::pair<std::string, bool> cases[] = {
      {"https://x.example/a", true},
      {"HTTP://x.example", true},
      {"mailto:a@b.example", true},
      {"MAILTO:a@b.example", true},
      {"mailto:", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,x", false},
      {"https:///no-host", false},
      {"relative/path", false},
      {std::string("mailto:a@b.example\0x", 20), false},
  };
  for (const auto& [url, expected] : cases)
    EXPECT_EQ(isWebOrMailAddress(url), expected) << url;
}

TEST(UrlPolicyTest, SameOriginTable) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"https://h.example/a", "https://h.example/b?q", true},
      {"https://h.example/a", "HTTPS://H.EXAMPLE:443/b", true},
      {"http://127.0.0.1:80/", "http://127.0.0.1/", true},
      {"https://h.example/a", "http://h.example/a", false},
      {"https://h.example/a", "https://h.example:8443/a", false},
      {"https://h.example/a", "https://h.example.evil.example/a", false},
      {"http://127.0.0.1:1000/", "http://localhost:1000/", false},
      {"https://h.example/a", "not a url", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSameOrigin(c.a, c.b), c.same) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace ov::http
