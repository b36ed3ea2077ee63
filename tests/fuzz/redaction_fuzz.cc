// Redaction of diagnostics: any text passes through, and a secret planted in any of the forms
// redaction promises to catch never survives, whatever text surrounds it.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log/redact.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr std::string_view kSecret = "Zq8vK2mW9xR4tY7u";

std::string planted(unsigned char form) {
  const std::string s(kSecret);
  const std::array<std::string, 9> forms = {
      "token=" + s,
      "\"apiKey\":\"" + s + "\"",
      "\"idToken\": \"" + s + "\"",
      "Bearer " + s,
      "password: " + s,
      "https://bucket.example/key?X-Amz-Signature=" + s,
      "eyJhbGciOiJSUzI1NiJ9." + s + ".sig",
      "X-Amz-Security-Token=" + s,
      "\"RefreshToken\":\"" + s + "\"",
  };
  return forms[form % forms.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ov::fuzz::textOf(data, size);
  // Arbitrary text: each step must take it.
  (void)ov::log::redactQuery(text);
  (void)ov::log::redactUrls(text);
  (void)ov::log::redactEmails(text);
  (void)ov::log::redactTokens(text);
  (void)ov::log::redact(text);
  if (size == 0)
    return 0;
  const auto [before, after] = ov::fuzz::splitAtNul(text.substr(1));
  if (before.find(kSecret) != std::string_view::npos ||
      after.find(kSecret) != std::string_view::npos)
    return 0;
  const std::string line = std::string(before) + " " + planted(data[0]) + " " + std::string(after);
  const std::string out = ov::log::redact(line);
  if (out.find(kSecret) != std::string::npos) {
    std::fprintf(stderr, "secret survived redaction:\n  in:  %s\n  out: %s\n", line.c_str(),
                 out.c_str());
    std::abort();
  }
  return 0;
}
