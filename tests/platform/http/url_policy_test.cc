#include "platform/http/url_policy.h"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
}  // namespace ov::http
