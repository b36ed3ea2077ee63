#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/l10n/language_code.h"
#include "app/l10n/lookup_app_localizations.h"

namespace ov {
namespace {

struct TextCase {
  const char* locale;
  std::string (*read)(const AppLocalizations&);
  const char* expected;
};

class CatalogueText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CatalogueText, ReadsTheLanguagesText) {
  const TextCase& c = GetParam();
  EXPECT_EQ(c.read(*lookupAppLocalizations(c.locale)), c.expected) << c.locale;
}

#define READ(expr) [](const AppLocalizations& l) -> std::string { return l.expr; }

INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueText,
    ::testing::Values(
        TextCase{"en", READ(chatDeletedCount(0)), "Deleted 0 conversations."},
        TextCase{"en", READ(chatDeletedCount(1)), "Deleted 1 conversation."},
        TextCase{"en", READ(chatDeletedCount(2)), "Deleted 2 conversations."},
        TextCase{"en", READ(chatMessageCount(21)), "21 messages"},
        TextCase{"en", READ(chatDeepLeft(1)), "1 left this month"},
        TextCase{"en", READ(authPasswordMinLength(8)), "at least 8 characters"},
        TextCase{"en", READ(authPasswordMinLength(1)), "at least 1 characters"},
        TextCase{"en", READ(authCodeSent("")), "A confirmation code has been sent to ."},
        TextCase{"en", READ(homeResumeUpload("", "42")), "Resume upload of  (42%)?"},
        TextCase{"en", READ(acctsChatHint("Ask About Your Reports", "Tools")),
                 "Each genome on your login has its own chat. Tap a Orvanta ID below, then choose "
                 "\"Ask About Your Reports\" under Tools on that account's page."},
        TextCase{"en", READ(profVersionBuild("1.2.0", "37")), "Version 1.2.0 (Build 37)"},
        TextCase{"en", READ(chatDeleteOneBody(" {Mine} ")),
                 "\" {Mine} \" will be permanently deleted."},
        TextCase{"en", READ(uploadUploading("100")), "Uploading \u2013 100%"},
        // A whole number is written with plain digits, whatever the language.
        TextCase{"de", READ(chatMessageCount(1000)), "1000 Nachrichten"},
        TextCase{"en", READ(chatDeletedCount(-3)), "Deleted -3 conversations."},
        // Russian: one also covers 21, with the count written out.
        TextCase{"ru", READ(authPasswordMinLength(1)), "не менее 1 символа"},
        TextCase{"ru", READ(authPasswordMinLength(2)), "не менее 2 символов"},
        TextCase{"ru", READ(authPasswordMinLength(5)), "не менее 5 символов"},
        TextCase{"ru", READ(authPasswordMinLength(21)), "не менее 21 символа"},
        TextCase{"ru", READ(chatMessageCount(21)), "21 сообщение"},
        TextCase{"pl", READ(authPasswordMinLength(1)), "co najmniej 1 znak"},
        TextCase{"pl", READ(authPasswordMinLength(2)), "co najmniej 2 znaki"},
        TextCase{"pl", READ(authPasswordMinLength(5)), "co najmniej 5 znaków"},
        TextCase{"pl", READ(authPasswordMinLength(21)), "co najmniej 21 znaków"},
        TextCase{"pl", READ(authPasswordMinLength(22)), "co najmniej 22 znaki"},
        TextCase{"fi", READ(authPasswordMinLength(1)), "vähintään 1 merkki"},
        TextCase{"fi", READ(authPasswordMinLength(8)), "vähintään 8 merkkiä"},
        // French and Portuguese "one" also covers 0, so it writes the count.
        TextCase{"fr", READ(chatDeletedCount(0)), "0 conversation supprimée."},
        TextCase{"pt", READ(chatDeletedCount(0)), "0 conversa excluída."},
        TextCase{"hu", READ(chatDeepLeft(1)), "Ebben a hónapban még 1 maradt"},
        TextCase{"de", READ(askAboutThisReport()), "Fragen zu diesem Bericht"},
        TextCase{"de", READ(idOpenUrlFailed("https://x.test")),
                 "Konnte https://x.test nicht öffnen"},
        TextCase{"fr", READ(labelValue("Sexe", "F")), "Sexe : F"},
        TextCase{"sv", READ(notAvailable()), "\u2013"}));

TEST(LookupAppLocalizations, CountryAndScriptAreIgnored) {
  struct Case {
    const char* locale;
    const char* language;
  };
  for (Case c :
       {Case{"pt-BR", "pt"}, Case{"pt_PT", "pt"}, Case{"en-GB", "en"}, Case{"en_GB.UTF-8", "en"},
        Case{"sr-Latn-RS", ""}, Case{"de", "de"}, Case{"SV", "sv"}}) {
    if (*c.language == '\0') {
      EXPECT_FALSE(isSupportedLocale(c.locale)) << c.locale;
      continue;
    }
    EXPECT_TRUE(isSupportedLocale(c.locale)) << c.locale;
    EXPECT_EQ(lookupAppLocalizations(c.locale)->localeName(), c.language) << c.locale;
  }
}

TEST(LookupAppLocalizations, DeprecatedCodesAreReadAsTheirCurrentOnes) {
  EXPECT_EQ(canonicalLanguageCode("iw"), "he");
  EXPECT_EQ(canonicalLanguageCode("in_ID"), "id");
  EXPECT_EQ(canonicalLanguageCode("ji"), "yi");
  EXPECT_EQ(canonicalLanguageCode("jw"), "jv");
  EXPECT_EQ(canonicalLanguageCode("mo-MD"), "ro");
  EXPECT_FALSE(isSupportedLocale("iw"));
}

TEST(LookupAppLocalizations, UnsupportedLanguagesFailNamingTheLocale) {
  for (const char* locale : {"nb-NO", "ja", "iw", "", "C"}) {
    EXPECT_FALSE(isSupportedLocale(locale)) << locale;
    try {
      lookupAppLocalizations(locale);
      ADD_FAILURE() << locale << " loaded";
    } catch (const UnsupportedLocaleError& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + std::string(locale) + "\""), std::string::npos)
          << e.what();
    }
  }
}

TEST(LookupAppLocalizations, ConstantTextsAreSharedNotRebuilt) {
  auto catalogue = lookupAppLocalizations("en");
  EXPECT_EQ(&catalogue->authSignIn(), &lookupAppLocalizations("en")->authSignIn());
  EXPECT_EQ(catalogue->authSignIn(), "Sign In");
}

TEST(ResolveLanguage, FirstSupportedPreferenceElseEnglish) {
  EXPECT_EQ(resolveLanguage({"ja_JP.UTF-8", "ja", "fr_CA", "fr"}), "fr");
  EXPECT_EQ(resolveLanguage({"pt_BR.UTF-8", "pt_BR", "pt"}), "pt");
  EXPECT_EQ(resolveLanguage({"de_DE.UTF-8", "de_DE", "de"}), "de");
  EXPECT_EQ(resolveLanguage({"ja_JP", "ja", "nb"}), "en");
  // LANG=C: the system names no language at all.
  EXPECT_EQ(resolveLanguage({}), "en");
}

}  // namespace
}  // namespace ov
