#include "platform/text/trim.h"

#include <gtest/gtest.h>

#include <string>

namespace ov::text {
namespace {

TEST(Trim, DropsBlanksAtEitherEndOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n\f\v", ""},
      {"  rs123\n", "rs123"},
      {"A / G", "A / G"},  // inner blanks stay
      {"\tMTHFR", "MTHFR"},
      {"x", "x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trim(c.text), c.trimmed) << '"' << c.text << '"';
}

}  // namespace
}  // namespace ov::text
