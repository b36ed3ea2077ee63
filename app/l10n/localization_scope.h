#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/l10n/app_localizations.h"
#include "app/l10n/language_in_effect.h"

typedef struct _GtkWidget GtkWidget;

namespace Gtk {
class Widget;
}

namespace ov {

class LanguageStore;

// The catalogue in effect below one widget (the interface root). It follows AppLanguage::chosen()
// and, without a choice, the system's preferred locales; when the language in effect changes it
// loads the new catalogue and tells the widgets below, which render their texts again.
class LocalizationScope {
 public:
  // store keeps the choices made below root across restarts; without one (a scope of a test or
  // a preview) a choice lasts for this run only. store outlives the scope.
  LocalizationScope(Gtk::Widget& root,
                    std::vector<std::string> systemLocales = systemPreferredLocales(),
                    LanguageStore* store = nullptr);
  ~LocalizationScope();
  LocalizationScope(const LocalizationScope&) = delete;
  LocalizationScope& operator=(const LocalizationScope&) = delete;

  const AppLocalizations& catalogue() const { return *catalogue_; }
  const std::string& language() const { return catalogue_->localeName(); }
  sigc::signal<void()>& signal_changed() { return changed_; }

  // The user's choice from a control below root: in effect at once, then stored.
  void choose(std::optional<std::string> language);

  // The nearest scope at or above context; menus and popovers continue at the widget they are
  // attached to, dialogs at their parent window, whose scope is the one whose root it holds.
  // Null outside every scope.
  static LocalizationScope* find(const Gtk::Widget& context);
  // As find(), but a context outside every scope is a programming error (std::logic_error).
  static LocalizationScope& of(const Gtk::Widget& context);

  // Calls render with the catalogue in effect for widget now, whenever that catalogue changes,
  // and when the widget moves under another scope; stops when the widget is destroyed.
  static void watch(Gtk::Widget& widget, std::function<void(const AppLocalizations&)> render);

 private:
  void follow();

  GtkWidget* root_;  // cleared by GLib if the root widget goes first
  std::vector<std::string> systemLocales_;
  LanguageStore* store_;
  void load(const std::string& language);

  const AppLocalizations* catalogue_ = nullptr;
  sigc::signal<void()> changed_;
  sigc::connection chosenConnection_;
};

}  // namespace ov
