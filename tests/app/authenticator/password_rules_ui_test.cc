// The password rules under a password field: shown once, each line saying whether the typed
// password keeps it, and after a failed check the ones not kept stand out.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/authenticator/flow_field.h"
#include "app/l10n/auth_texts.h"
#include "app/l10n/lookup_app_localizations.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using test::UiHarness;

// Minimum length plus four character classes makes five rules, in the order of the flags in
// RuleCase::met.
const PasswordPolicy kConfigured{
    8,
    {PasswordCharacterClass::lowercase, PasswordCharacterClass::uppercase,
     PasswordCharacterClass::digits, PasswordCharacterClass::symbols}};

class PasswordRulesTest : public ::testing::Test {
 protected:
  // This runs before the first fixture object is built, and the fixture's members already include
  // widgets.
  static void SetUpTestSuite() { ui::initToolkit(); }

  // The accessible names of the shown labels that contain the text.
  std::vector<std::string> namesOfLabelsWith(const std::string& text) {
    // Labels are found by their shown text but reported by accessible name, so one call tells both
    // how often a line shows and what a screen reader says for it.
    std::vector<std::string> names;
    for (Gtk::Widget* widget : ui_.findAll({.role = test::Role::label})) {
      if (UiHarness::textOf(*widget).find(text) != std::string::npos)
        names.push_back(ui::accessibleName(*widget));
    }
    return names;
  }

  // texts_ is built from *catalogue_, so the catalogue has to be declared before it.
  std::unique_ptr<AppLocalizations> catalogue_ = lookupAppLocalizations("en");
  AuthTexts texts_{*catalogue_};
  UiHarness ui_{600, 500};
  FlowField field_{FlowField::Kind::password};
};

struct RuleCase {
  const char* password;
  std::vector<bool> met;  // length, lowercase, uppercase, digit, symbol
};

TEST_F(PasswordRulesTest, EachRuleShowsOnceAndSaysWhetherItIsKept) {
  field_.setPasswordRules(texts_, kConfigured);
  ui_.show(field_);
  // Index i pairs a line with its flag in met, so the two must keep the same order and length.
  const std::vector<std::string> lines = texts_.passwordRuleLines(kConfigured);
  for (const RuleCase& c : {RuleCase{"abc", {false, true, false, false, false}},
                            RuleCase{"ABCdefgh1", {true, true, true, true, false}},
                            RuleCase{"Abcdefg1!", {true, true, true, true, true}}}) {
    // The same field is reused, so each pass also checks that the lines follow a changed password.
    // "ABCdefgh1" has nine characters and misses only the symbol.
    field_.entry().set_text(c.password);
    const bool kept = std::all_of(c.met.begin(), c.met.end(), [](bool met) { return met; });
    EXPECT_EQ(field_.checkPassword(texts_), kept) << c.password;
    ui_.settle();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::vector<std::string> names = namesOfLabelsWith(lines[i]);
      // The assertion stops the test before names[0] is read from an empty list.
      ASSERT_EQ(names.size(), 1u) << c.password << ": \"" << lines[i] << "\" shows once";
      EXPECT_EQ(names[0], lines[i] + (c.met[i] ? ", met" : ", not met")) << c.password;
    }
  }
  ui_.auditLayout();
}

TEST_F(PasswordRulesTest, AnEmptyPasswordIsRequiredAndAPolicyWithoutRulesShowsNone) {
  field_.setPasswordRules(texts_, {});
  ui_.show(field_);
  // With no rules configured an empty password still fails, with the general required message and
  // no rules heading. A single character is then enough to pass.
  EXPECT_FALSE(field_.checkPassword(texts_));
  ui_.settle();
  EXPECT_NE(ui_.findByText(texts_.fieldRequired()), nullptr);
  EXPECT_TRUE(namesOfLabelsWith(texts_.passwordRulesHeading()).empty());
  field_.entry().set_text("x");
  EXPECT_TRUE(field_.checkPassword(texts_));
}

}  // namespace
}  // namespace ov
