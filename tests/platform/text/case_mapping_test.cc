#include "platform/text/case_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace ov::text {
namespace {

TEST(UpperCase, FollowsTheLanguageInEveryScript) {
  struct Case {
    const char* language;
    std::string text;
    std::string upper;
  };
  const Case cases[] = {
      {"en", "Your reports", "YOUR REPORTS"},
      {"hu", "Eszközök", "ESZKÖZÖK"},
      {"fr", "Vos données", "VOS DONNÉES"},
      {"pl", "Narzędzia", "NARZĘDZIA"},
      {"ru", "Инструменты", "ИНСТРУМЕНТЫ"},
      {"de", "Straße", "STRASSE"},
      {"tr", "istek", "İSTEK"},  // dotted capital I in Turkish only
      {"en", "istek", "ISTEK"},
      {"ja", "レポート", "レポート"},  // no case: unchanged
      {"en", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(upperCase(c.text, c.language), c.upper) << c.language << " " << c.text;
}

}  // namespace
}  // namespace ov::text
