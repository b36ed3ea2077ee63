#include "app/l10n/language_menu_button.h"

#include "app/l10n/app_language.h"
#include "app/l10n/language_menu_items.h"
#include "app/l10n/localization_scope.h"
#include "ui/accessible.h"

namespace ov {

LanguageMenuButton::LanguageMenuButton() {
  set_relief(Gtk::RELIEF_NONE);
  set_image(icon_);
  set_popup(menu_);
  LocalizationScope::watch(*this, [this](const AppLocalizations&) { render(); });
}

void LanguageMenuButton::render() {
  const AppLocalizations& l = AppLocalizations::of(*this);
  ui::nameIconControl(*this, l.languageMenuTooltip());
  chosenAtRender_ = AppLanguage::chosen().value();
}

void LanguageMenuButton::on_toggled() {
  if (get_active())
    fillMenu();
  Gtk::MenuButton::on_toggled();
}

void LanguageMenuButton::fillMenu() {
  for (auto& entry : items_)
    menu_.remove(*entry);
  items_.clear();
  for (const LanguageMenuItem& item :
       languageMenuItems(chosenAtRender_, AppLocalizations::of(*this))) {
    auto& entry = items_.emplace_back(std::make_unique<Gtk::CheckMenuItem>(item.label));
    entry->set_active(item.checked);
    entry->signal_activate().connect([this, value = item.value] {
      LocalizationScope::of(*this).choose(languageChoiceOf(value));
    });
    menu_.append(*entry);
  }
  menu_.show_all();
}

}  // namespace ov
