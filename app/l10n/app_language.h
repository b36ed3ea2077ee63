#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/l10n/chosen_language.h"
#include "app/l10n/language_store.h"
#include "platform/async/task.h"

namespace Gtk {
class Widget;
}

namespace ov {

struct LanguageName {
  std::string code;
  std::string name;  // the language's own name, never translated
};

// The user's language choice: in memory, in the preferences and in the language menu.
class AppLanguage {
 public:
  AppLanguage() = delete;

  static constexpr std::string_view kPreferencesKey = "appLanguage";

  // The twelve languages in menu order, each by its own name.
  static const std::vector<LanguageName>& names();
  static std::optional<std::string> nameOf(std::string_view code);

  static ChosenLanguage& chosen();

  // Each store given below outlives the call.

  // Restores the choice kept in store. Only a stored text that is exactly one of the twelve
  // codes counts; anything else, and any failure of the store, leaves the choice at none.
  static async::Task<void> load(LanguageStore& store);
  // Changes the choice at once, then stores it (none removes the entry). A failure of the store
  // reaches the caller; the choice stays changed for this run.
  static async::Task<void> set(LanguageStore& store, std::optional<std::string> code);
  // set() without waiting for the store; a failure is only logged.
  static void apply(LanguageStore& store, std::optional<std::string> code);

  // The language code in effect at context (its localization scope).
  static std::string codeOf(const Gtk::Widget& context);
};

}  // namespace ov
