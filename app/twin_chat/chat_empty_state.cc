/*
 * Lays out the centred placeholder of an empty conversation and adds one button per question from
 * chatStarterQuestions(). Pressing a button passes its question's text to onPick, and nothing is
 * kept in the object besides the widgets.
 */
#include "app/twin_chat/chat_empty_state.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/l10n/app_localizations.h"
#include "app/twin_chat/chat_texts.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {

ChatEmptyState::ChatEmptyState(const AppLocalizations& texts,
                               std::function<void(const std::string&)> onPick)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  set_name("chat-empty");
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_CENTER);
  set_margin_start(24);
  set_margin_end(24);
  auto* icon = Gtk::make_managed<ui::Icon>("forum", 48, ui::palette::kTeal);
  pack_start(*icon, Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>(texts.chatEmptyTitle());
  title->set_justify(Gtk::JUSTIFY_CENTER);
  title->set_line_wrap(true);
  ui::addClasses(*title, {"ov-title"});
  pack_start(*title, Gtk::PACK_SHRINK);
  auto* subtitle = Gtk::make_managed<Gtk::Label>(texts.chatEmptySubtitle());
  subtitle->set_justify(Gtk::JUSTIFY_CENTER);
  subtitle->set_line_wrap(true);
  subtitle->set_margin_bottom(8);
  ui::addClasses(*subtitle, {"ov-muted"});
  pack_start(*subtitle, Gtk::PACK_SHRINK);
  for (const std::string& question : chatStarterQuestions(texts)) {
    auto* button = Gtk::make_managed<Gtk::Button>(question);
    ui::addClasses(*button, {"ov-outlined-button"});
    // A button made from a text holds a label as its child. Wrapping it keeps a long question from
    // forcing the whole column wide.
    if (auto* label = dynamic_cast<Gtk::Label*>(button->get_child())) {
      label->set_line_wrap(true);
      label->set_justify(Gtk::JUSTIFY_CENTER);
    }
    // Both captures are copies, so they outlive the constructor's arguments. onPick is called
    // unchecked and must hold a function, since an empty std::function throws.
    button->signal_clicked().connect([onPick, question] { onPick(question); });
    pack_start(*button, Gtk::PACK_SHRINK);
  }
  show_all();
}

}  // namespace ov
