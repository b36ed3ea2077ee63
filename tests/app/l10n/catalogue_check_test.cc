// The checks the generator runs before it writes a line: each broken catalogue is refused with a
// problem that names the language, the key and the fault.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/l10n_gen/catalogue.h"

namespace ov::l10n_gen {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* kEnglish = R"({
  "greeting": "Hello",
  "sentTo": "Sent to {destination}.",
  "@sentTo": {"destination": "text"},
  "deleted": {"one": "Deleted 1 item.", "other": "Deleted {count} items."},
  "@deleted": {"count": "integer"}
})";

std::vector<std::string> problemsWith(const std::string& language, const std::string& json) {
  std::vector<LanguageFile> files = {parseLanguageFile("en", kEnglish),
                                     parseLanguageFile(language, json)};
  std::vector<std::string> problems;
  checkCatalogue(files, "en", problems);
  return problems;
}

TEST(CatalogueCheck, AcceptsACompleteTranslation) {
  EXPECT_THAT(problemsWith("ru", R"({
    "greeting": "Привет",
    "sentTo": "Отправлено: {destination}.",
    "deleted": {"one": "Удалён {count} элемент.", "few": "Удалено {count} элемента.",
                "many": "Удалено {count} элементов.", "other": "Удалено {count} элемента."}
  })"),
              IsEmpty());
}

struct BrokenCase {
  const char* name;
  const char* language;
  const char* json;
  const char* problem;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
  *out << c.name;
}

class CatalogueCheckRefuses : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CatalogueCheckRefuses, WithAProblemNamingTheFault) {
  const BrokenCase& c = GetParam();
  EXPECT_THAT(problemsWith(c.language, c.json), ElementsAre(c.problem));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueCheckRefuses,
    ::testing::Values(
        BrokenCase{
            "MissingKey", "de",
            R"({"sentTo": "An {destination}.", "deleted": {"one": "1", "other": "{count}"}})",
            "de: missing key greeting"},
        BrokenCase{"ExtraKey", "de",
                   R"({"greeting": "Hallo", "bye": "Tschüss", "sentTo": "An {destination}.",
                       "deleted": {"one": "1", "other": "{count}"}})",
                   "de: extra key bye"},
        BrokenCase{
            "UnknownPlaceholder", "de",
            R"({"greeting": "Hallo", "sentTo": "An {destination} {ziel}.", "deleted": "{count}"})",
            "de: sentTo: \"An {destination} {ziel}.\" has a '{' that opens no argument of the key"},
        BrokenCase{"DroppedTextArgument", "de",
                   R"({"greeting": "Hallo", "sentTo": "Gesendet.", "deleted": "{count}"})",
                   "de: sentTo does not insert {destination}"},
        BrokenCase{"RussianWithoutFew", "ru",
                   R"({"greeting": "Привет", "sentTo": "{destination}",
                       "deleted": {"one": "{count}", "many": "{count}", "other": "{count}"}})",
                   "ru: deleted lacks the plural form few"},
        BrokenCase{"FrenchOneFormWithAFixedDigit", "fr",
                   R"({"greeting": "Bonjour", "sentTo": "{destination}",
                       "deleted": {"one": "1 supprimé.", "other": "{count} supprimés."}})",
                   "fr: deleted form one does not insert {count}"},
        BrokenCase{"RussianOneFormWithAFixedDigit", "ru",
                   R"({"greeting": "Привет", "sentTo": "{destination}",
                       "deleted": {"one": "1", "few": "{count}", "many": "{count}", "other": "{count}"}})",
                   "ru: deleted form one does not insert {count}"},
        BrokenCase{
            "CategoryTheLanguageNeverChooses", "de",
            R"({"greeting": "Hallo", "sentTo": "{destination}",
                       "deleted": {"one": "1", "few": "{count}", "other": "{count}"}})",
            "de: deleted has the plural form few, which the language's plural rules never choose"},
        BrokenCase{"PluralWithoutOther", "de",
                   R"({"greeting": "Hallo", "sentTo": "{destination}", "deleted": {"one": "1"}})",
                   "de: deleted lacks the plural form other"},
        BrokenCase{"PluralOfATextWithoutCount", "de",
                   R"({"greeting": {"one": "Hallo", "other": "Hallo"}, "sentTo": "{destination}",
                       "deleted": "{count}"})",
                   "de: greeting has plural forms but no integer argument to choose them"},
        BrokenCase{
            "TranslationDeclaringArguments", "de",
            R"({"greeting": "Hallo", "sentTo": "{destination}", "@sentTo": {"destination": "text"},
                       "deleted": "{count}"})",
            "de: only en declares arguments (@sentTo)"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(CatalogueCheck, OneTextOrOnlyOtherServesEveryCount) {
  EXPECT_THAT(problemsWith("hu", R"({"greeting": "Szia", "sentTo": "{destination}",
                                     "deleted": {"other": "{count} törölve"}})"),
              IsEmpty());
  EXPECT_THAT(
      problemsWith(
          "de",
          R"({"greeting": "Hallo", "sentTo": "{destination}", "deleted": "{count} gelöscht"})"),
      IsEmpty());
}

TEST(CatalogueCheck, UnreadableFilesAreErrors) {
  EXPECT_THROW(parseLanguageFile("de", "{\"greeting\": "), CatalogueError);
  EXPECT_THROW(parseLanguageFile("de", R"({"greeting": "a", "greeting": "b"})"), CatalogueError);
  EXPECT_THROW(parseLanguageFile("de", R"({"deleted": {"several": "x", "other": "y"}})"),
               CatalogueError);
  EXPECT_THROW(parseLanguageFile("de", R"({"greeting": 5})"), CatalogueError);
  EXPECT_THROW(parseLanguageFile("en", R"({"x": "{n}", "@x": {"n": "number"}})"), CatalogueError);
}

}  // namespace
}  // namespace ov::l10n_gen
