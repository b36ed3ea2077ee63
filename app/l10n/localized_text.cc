#include "app/l10n/localized_text.h"

#include <gtkmm/label.h>

#include "app/l10n/localization_scope.h"
#include "app/l10n/lookup_app_localizations.h"
#include "ui/accessible.h"

namespace ov {

namespace {

void follow(Gtk::Widget& widget, const LocalizedText& text,
            std::function<void(const std::string&)> apply) {
  apply(text(sharedAppLocalizations("en")));
  LocalizationScope::watch(widget, [text, apply](const AppLocalizations& l) { apply(text(l)); });
}

}  // namespace

void localizeLabel(Gtk::Label& label, LocalizedText text) {
  follow(label, text, [&label](const std::string& value) { label.set_text(value); });
}

void localizeAccessibleName(Gtk::Widget& widget, LocalizedText text) {
  follow(widget, text,
         [&widget](const std::string& value) { ui::setAccessibleName(widget, value); });
}

}  // namespace ov
