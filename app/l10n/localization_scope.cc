#include "app/l10n/localization_scope.h"

#include <gtkmm.h>

#include <stdexcept>
#include <vector>

#include "app/l10n/app_language.h"
#include "app/l10n/language_in_effect.h"
#include "app/l10n/lookup_app_localizations.h"
#include "ui/logical_parent.h"
#include "ui/toolkit_texts.h"

namespace ov {
namespace {

constexpr const char* kScopeKey = "ov-localization-scope";

std::vector<LocalizationScope*>& liveScopes() {
  static std::vector<LocalizationScope*> scopes;
  return scopes;
}

// What a watched widget keeps: its render function and its link to the scope it is under.
struct Watch {
  std::function<void(const AppLocalizations&)> render;
  LocalizationScope* scope = nullptr;
  sigc::connection changed;

  ~Watch() { changed.disconnect(); }

  void attach(Gtk::Widget& widget) {
    LocalizationScope* now = LocalizationScope::find(widget);
    // A destroyed scope drops its connections, so a new scope at the same address still counts.
    if (now == scope && (!scope || changed.connected()))
      return;
    changed.disconnect();
    scope = now;
    if (!scope)
      return;
    changed = scope->signal_changed().connect([this] { render(scope->catalogue()); });
    render(scope->catalogue());
  }
};

}  // namespace

LocalizationScope::LocalizationScope(Gtk::Widget& root, std::vector<std::string> systemLocales,
                                     LanguageStore* store)
    : root_(root.gobj()), systemLocales_(std::move(systemLocales)), store_(store) {
  load(languageInEffect(AppLanguage::chosen().value(), systemLocales_));
  g_object_add_weak_pointer(G_OBJECT(root_), reinterpret_cast<gpointer*>(&root_));
  g_object_set_data(G_OBJECT(root_), kScopeKey, this);
  liveScopes().push_back(this);
  chosenConnection_ = AppLanguage::chosen().signal_changed().connect([this] { follow(); });
}

LocalizationScope::~LocalizationScope() {
  chosenConnection_.disconnect();
  std::erase(liveScopes(), this);
  if (!root_)
    return;
  g_object_remove_weak_pointer(G_OBJECT(root_), reinterpret_cast<gpointer*>(&root_));
  if (g_object_get_data(G_OBJECT(root_), kScopeKey) == this)
    g_object_set_data(G_OBJECT(root_), kScopeKey, nullptr);
}

void LocalizationScope::choose(std::optional<std::string> language) {
  if (store_ != nullptr)
    AppLanguage::apply(*store_, std::move(language));
  else
    AppLanguage::chosen().setValue(std::move(language));
}

void LocalizationScope::follow() {
  std::string language = languageInEffect(AppLanguage::chosen().value(), systemLocales_);
  // A choice that keeps the language in effect (the system entry while the system language was
  // the one chosen) loads nothing and renders nothing again.
  if (language == catalogue_->localeName())
    return;
  load(language);
  changed_.emit();
}

void LocalizationScope::load(const std::string& language) {
  catalogue_ = &sharedAppLocalizations(language);
  if (root_) {
    const AppLocalizations& l = *catalogue_;
    ui::provideToolkitTexts(*Glib::wrap(root_), {.back = l.a11yBack(),
                                                 .clear = l.a11yClear(),
                                                 .close = l.a11yClose(),
                                                 .loading = l.a11yLoading()});
  }
}

LocalizationScope* LocalizationScope::find(const Gtk::Widget& context) {
  for (const GtkWidget* w = context.gobj(); w; w = ui::logicalParent(w)) {
    if (void* scope = g_object_get_data(G_OBJECT(w), kScopeKey))
      return static_cast<LocalizationScope*>(scope);
    // A window reached from a dialog or a widget outside the scope's root: the scope whose root
    // lies in that window serves it.
    if (GTK_IS_WINDOW(w)) {
      for (LocalizationScope* scope : liveScopes()) {
        if (scope->root_ && gtk_widget_get_toplevel(scope->root_) == w)
          return scope;
      }
    }
  }
  return nullptr;
}

LocalizationScope& LocalizationScope::of(const Gtk::Widget& context) {
  LocalizationScope* scope = find(context);
  if (!scope)
    throw std::logic_error("No localization scope above this widget");
  return *scope;
}

void LocalizationScope::watch(Gtk::Widget& widget,
                              std::function<void(const AppLocalizations&)> render) {
  auto watch = std::make_shared<Watch>();
  watch->render = std::move(render);
  ui::followPlacement(widget, [watch, &widget] { watch->attach(widget); });
}

const AppLocalizations& AppLocalizations::of(const Gtk::Widget& context) {
  return LocalizationScope::of(context).catalogue();
}

}  // namespace ov
