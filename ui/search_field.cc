#include "ui/search_field.h"

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/theme.h"
#include "ui/toolkit_texts.h"

namespace ov::ui {

SearchField::SearchField(const std::string& hint) {
  addClasses(*this, {"ov-search"});
  set_name("search-field");
  set_placeholder_text(hint);
  // The hint is the field's only title.
  if (!hint.empty())
    setAccessibleName(*this, hint);
  set_icon_from_pixbuf(
      iconPixbuf("search", 20, forVariant(palette::kTextGrey, currentThemeVariant())),
      Gtk::ENTRY_ICON_PRIMARY);
  set_icon_activatable(false, Gtk::ENTRY_ICON_PRIMARY);
  signal_changed().connect([this] {
    updateClearIcon();
    queryChanged_.emit(get_text());
  });
  signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position == Gtk::ENTRY_ICON_SECONDARY) {
      clear();
      grab_focus();
    }
  });
  updateClearIcon();
  watchToolkitTexts(*this, [this](const ToolkitTexts& texts) {
    if (ownClearText_)
      return;
    clearText_ = texts.clear;
    if (showsClearButton())
      set_icon_tooltip_text(clearText_, Gtk::ENTRY_ICON_SECONDARY);
  });
}

void SearchField::setClearText(const std::string& text) {
  ownClearText_ = true;
  clearText_ = text;
  if (showsClearButton())
    set_icon_tooltip_text(clearText_, Gtk::ENTRY_ICON_SECONDARY);
}

bool SearchField::showsClearButton() const {
  return get_icon_storage_type(Gtk::ENTRY_ICON_SECONDARY) != Gtk::IMAGE_EMPTY;
}

void SearchField::updateClearIcon() {
  if (get_text().empty()) {
    unset_icon(Gtk::ENTRY_ICON_SECONDARY);
    return;
  }
  if (!showsClearButton()) {
    set_icon_from_pixbuf(
        iconPixbuf("close", 20, forVariant(palette::kTextGrey, currentThemeVariant())),
        Gtk::ENTRY_ICON_SECONDARY);
    set_icon_tooltip_text(clearText_, Gtk::ENTRY_ICON_SECONDARY);
    set_icon_activatable(true, Gtk::ENTRY_ICON_SECONDARY);
  }
}

}  // namespace ov::ui
