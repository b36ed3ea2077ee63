// A small localized screen under a LocalizationScope: choosing a language in the menu renders
// its texts again at once and stores the choice.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "app/l10n/app_language.h"
#include "app/l10n/language_menu_button.h"
#include "app/l10n/localization_scope.h"
#include "app/l10n/preferences_language_store.h"
#include "platform/async/run_until_complete.h"
#include "platform/prefs/preferences.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/app_bar.h"
#include "ui/loading_indicator.h"
#include "ui/search_field.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

class TinyScreen : public Gtk::Box {
 public:
  TinyScreen() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    pack_start(title);
    pack_start(rule);
    pack_start(menu);
    LocalizationScope::watch(*this, [this](const AppLocalizations& l) {
      ++renders;
      title.set_text(l.askAboutThisReport());
      rule.set_text(l.authPasswordMinLength(1));
    });
  }
  Gtk::Label title;
  Gtk::Label rule;
  LanguageMenuButton menu;
  int renders = 0;
};

class LanguageSwitchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  void SetUp() override { AppLanguage::chosen().setValue(std::nullopt); }
  void TearDown() override { AppLanguage::chosen().setValue(std::nullopt); }

  // Opens the screen's language menu and returns its items.
  static std::vector<Gtk::CheckMenuItem*> openMenu(TinyScreen& screen) {
    screen.menu.set_active(true);
    std::vector<Gtk::CheckMenuItem*> items;
    for (Gtk::Widget* child : screen.menu.get_popup()->get_children()) {
      items.push_back(dynamic_cast<Gtk::CheckMenuItem*>(child));
    }
    return items;
  }
  static void choose(TinyScreen& screen, const std::string& label) {
    for (Gtk::CheckMenuItem* item : openMenu(screen)) {
      if (item->get_label() == label) {
        item->activate();
        screen.menu.set_active(false);
        return;
      }
    }
    ADD_FAILURE() << "no menu item " << label;
  }
  static std::string checkedLabel(TinyScreen& screen) {
    std::string checked;
    for (Gtk::CheckMenuItem* item : openMenu(screen)) {
      if (item->get_active())
        checked += (checked.empty() ? "" : ",") + item->get_label();
    }
    screen.menu.set_active(false);
    return checked;
  }

  // The stored entry as a fresh store reads it from the file.
  std::optional<std::string> stored() {
    return prefs::Preferences(prefs_.file()).getString("appLanguage");
  }

  testing::ScratchPreferences prefs_;
  // The application's store, on preferences of the test's own.
  PreferencesLanguageStore store_{prefs_.async()};
};

TEST_F(LanguageSwitchTest, ChoosingALanguageRendersTheScreenAgainAndStoresIt) {
  test::UiHarness ui(480, 240);
  Gtk::Box root;
  LocalizationScope scope(root, {"en_US.UTF-8", "en_US", "en"}, &store_);
  ui.show(root);
  TinyScreen screen;
  root.add(screen);
  screen.show_all();
  ui.settle();

  // A person's click opens the menu.
  ASSERT_TRUE(ui.click(screen.menu));
  ui.pumpUntil([&] { return screen.menu.get_popup()->get_visible(); });
  screen.menu.set_active(false);

  EXPECT_EQ(screen.title.get_text(), "Ask about this report");
  EXPECT_EQ(screen.menu.get_tooltip_text(), "Language");
  EXPECT_EQ(AppLanguage::codeOf(screen.rule), "en");

  std::vector<std::string> labels;
  for (Gtk::CheckMenuItem* item : openMenu(screen))
    labels.push_back(item->get_label());
  screen.menu.set_active(false);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Same as this device", "English", "Deutsch", "Español",
                                      "Français", "Italiano", "Nederlands", "Português", "Suomi",
                                      "Svenska", "Polski", "Magyar", "Русский"}));
  EXPECT_EQ(checkedLabel(screen), "Same as this device");

  const AppLocalizations& english = AppLocalizations::of(screen.title);
  choose(screen, "Deutsch");
  EXPECT_EQ(screen.title.get_text(), "Fragen zu diesem Bericht");
  EXPECT_EQ(english.localeName(), "en");  // a catalogue read earlier stays usable
  EXPECT_EQ(AppLanguage::codeOf(screen.title), "de");
  async::runLoopUntil([&] { return stored() == "de"; });
  EXPECT_EQ(checkedLabel(screen), "Deutsch");

  choose(screen, "Suomi");
  EXPECT_EQ(screen.rule.get_text(), "vähintään 1 merkki");
  EXPECT_EQ(checkedLabel(screen), "Suomi");

  choose(screen, "Sama kuin tässä laitteessa");  // the device item speaks Finnish now
  EXPECT_EQ(screen.title.get_text(), "Ask about this report");
  EXPECT_EQ(AppLanguage::chosen().value(), std::nullopt);
  async::runLoopUntil([&] { return !stored(); });
  EXPECT_EQ(checkedLabel(screen), "Same as this device");
}

TEST_F(LanguageSwitchTest, AChoiceThatKeepsTheLanguageRendersNothingAgain) {
  Gtk::Window window;
  Gtk::Box root;
  LocalizationScope scope(root, {"de_DE.UTF-8", "de"}, &store_);
  window.add(root);
  TinyScreen screen;
  root.add(screen);
  window.show_all();
  int renders = screen.renders;

  // German is already in effect through the system language: the choice is made and stored,
  // but nothing renders again, so the marks still show the choice of the last render.
  choose(screen, "Deutsch");
  EXPECT_EQ(AppLanguage::chosen().value(), "de");
  async::runLoopUntil([&] { return stored() == "de"; });
  EXPECT_EQ(screen.renders, renders);
  EXPECT_EQ(checkedLabel(screen), "Wie auf diesem Gerät");

  choose(screen, "Wie auf diesem Gerät");
  async::runLoopUntil([&] { return !stored(); });
  EXPECT_EQ(screen.renders, renders);
}

TEST_F(LanguageSwitchTest, AScopeWithoutAStoreKeepsAChoiceForThisRunOnly) {
  Gtk::Window window;
  Gtk::Box root;
  LocalizationScope scope(root, {"en"});
  window.add(root);
  TinyScreen screen;
  root.add(screen);
  window.show_all();

  choose(screen, "Deutsch");
  EXPECT_EQ(screen.title.get_text(), "Fragen zu diesem Bericht");
  EXPECT_EQ(AppLanguage::chosen().value(), "de");
  EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(LanguageSwitchTest, CodeOfWithoutAChoiceFollowsTheResolvedSystemLanguage) {
  struct Case {
    std::vector<std::string> system;
    std::string code;
  };
  for (const Case& c :
       {Case{{"ja_JP.UTF-8", "ja_JP", "ja"}, "en"}, Case{{"ja_JP", "ja", "fr_FR", "fr"}, "fr"},
        Case{{"pt_BR.UTF-8", "pt_BR", "pt"}, "pt"}}) {
    Gtk::Box root;
    Gtk::Label label;
    root.add(label);
    LocalizationScope scope(root, c.system);
    EXPECT_EQ(AppLanguage::codeOf(label), c.code);
  }
}

TEST_F(LanguageSwitchTest, AStoredChoiceIsInEffectFromTheFirstRender) {
  prefs_.store().set("appLanguage", "sv");
  async::runUntilComplete(AppLanguage::load(store_));
  Gtk::Window window;
  Gtk::Box root;
  LocalizationScope scope(root, {"en_US"});
  window.add(root);
  TinyScreen screen;
  root.add(screen);
  EXPECT_EQ(AppLanguage::codeOf(screen.title), "sv");
  EXPECT_EQ(checkedLabel(screen), "Svenska");
}

TEST_F(LanguageSwitchTest, DialogsAndMenusFindTheScopeOfTheirParent) {
  test::UiHarness ui(480, 240);
  Gtk::Box root;
  LocalizationScope scope(root, {"de_DE"});
  ui.show(root);

  // The dialog gets its parent window only after its content was built.
  Gtk::Window dialog;
  Gtk::Label text;
  LocalizationScope::watch(
      text, [&](const AppLocalizations& l) { text.set_text(l.askAboutThisReport()); });
  dialog.add(text);
  EXPECT_EQ(text.get_text(), "");
  dialog.set_transient_for(ui.window());
  dialog.show_all();
  EXPECT_EQ(text.get_text(), "Fragen zu diesem Bericht");
  AppLanguage::apply(store_, "en");
  EXPECT_EQ(text.get_text(), "Ask about this report");

  Gtk::Button anchor;
  root.add(anchor);
  Gtk::Popover popover(anchor);
  Gtk::Label inPopover;
  popover.add(inPopover);
  EXPECT_EQ(AppLanguage::codeOf(inPopover), "en");
}

TEST_F(LanguageSwitchTest, ToolkitControlsSpeakTheLanguageOfTheirScope) {
  test::UiHarness ui(480, 240);
  Gtk::Box root(Gtk::ORIENTATION_VERTICAL);
  LocalizationScope scope(root, {"de_DE"});
  ui::AppBar bar("Bericht");
  ui::LoadingIndicator loading;
  ui::SearchField search("Suchen");
  root.pack_start(bar, Gtk::PACK_SHRINK);
  root.pack_start(search, Gtk::PACK_SHRINK);
  root.pack_start(loading);
  ui.show(root);
  Gtk::Button* back = &bar.backButton();
  EXPECT_EQ(back->get_tooltip_text(), "Zurück");
  EXPECT_EQ(ui::accessibleName(*back), "Zurück");
  EXPECT_EQ(ui::accessibleName(loading), "Wird geladen");
  search.set_text("Zink");
  EXPECT_EQ(search.get_icon_tooltip_text(Gtk::ENTRY_ICON_SECONDARY), "Leeren");

  AppLanguage::apply(store_, "fr");
  EXPECT_EQ(ui::accessibleName(*back), "Retour");
  EXPECT_EQ(ui::accessibleName(loading), "Chargement");
  EXPECT_EQ(search.get_icon_tooltip_text(Gtk::ENTRY_ICON_SECONDARY), "Effacer");

  // Outside every scope the toolkit's words are English.
  root.remove(loading);
  EXPECT_EQ(ui::accessibleName(loading), "Loading");
}

TEST_F(LanguageSwitchTest, TheRootWidgetMayGoBeforeItsScope) {
  auto root = std::make_unique<Gtk::Box>();
  LocalizationScope scope(*root, {"en"});
  root.reset();
  AppLanguage::apply(store_, "de");
  EXPECT_EQ(scope.language(), "de");
}

// A screen whose window went first may still render once from work that finishes after it.
TEST_F(LanguageSwitchTest, TextsAWidgetHoldsOutliveTheScopeThatGaveThem) {
  Gtk::Box root;
  Gtk::Label label;
  root.add(label);
  const AppLocalizations* held = nullptr;
  {
    LocalizationScope scope(root, {"en"});
    LocalizationScope::watch(label, [&](const AppLocalizations& texts) { held = &texts; });
    ASSERT_NE(held, nullptr);
  }
  Gtk::Box other;
  LocalizationScope later(other, {"en"});
  EXPECT_EQ(held, &later.catalogue());
  EXPECT_EQ(held->authSignIn(), "Sign In");
}

TEST_F(LanguageSwitchTest, AWidgetOutsideEveryScopeIsAProgrammingError) {
  Gtk::Label orphan;
  EXPECT_THROW(AppLocalizations::of(orphan), std::logic_error);
  EXPECT_EQ(LocalizationScope::find(orphan), nullptr);
}

}  // namespace
}  // namespace ov
