/*
 * Shows the chat's two text dialogs as coroutines. Each builds its widgets, opens them with
 * showDialog and then waits on a Completer that the dialog's result callback completes. The
 * confirm button closes the layer with a std::string as the result and Cancel closes it with none,
 * which the callback turns into a value or nullopt.
 */
#include "app/twin_chat/chat_dialogs.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include "app/l10n/app_localizations.h"
#include "platform/async/completer.h"
#include "platform/text/trim.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/text_area.h"

namespace ov {

namespace {

Gtk::Label* heading(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  ui::addClasses(*label, {"ov-title"});
  return label;
}

// Styles both buttons and sets them at the right end, cancel before confirm. The row is managed,
// so the container it is packed into owns it.
Gtk::Box* buttonRow(Gtk::Button& cancel, Gtk::Button& confirm) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_END);
  ui::addClasses(cancel, {"ov-text-button"});
  ui::addClasses(confirm, {"ov-filled-button"});
  row->pack_start(cancel, Gtk::PACK_SHRINK);
  row->pack_start(confirm, Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

// The title is passed by value, so the coroutine keeps its own copy. The anchor and texts are
// references and must stay valid while the dialog is being built and shown.
async::Task<std::optional<std::string>> askConversationTitle(Gtk::Widget& anchor,
                                                             const AppLocalizations& texts,
                                                             std::string initial) {
  async::Completer<std::optional<std::string>> answer;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_name("chat-rename-dialog");
  content->pack_start(*heading(texts.chatRenameTitle()), Gtk::PACK_SHRINK);
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_name("chat-rename-field");
  // The limit of 100 is repeated in the counter's text below, so the two must change together.
  field->set_max_length(100);
  field->set_size_request(420, -1);
  field->set_text(initial);
  ui::setAccessibleName(*field, texts.chatRenameTitle());
  auto* counter = Gtk::make_managed<Gtk::Label>();
  counter->set_halign(Gtk::ALIGN_END);
  ui::addClasses(*counter, {"ov-muted"});
  content->pack_start(*field, Gtk::PACK_SHRINK);
  content->pack_start(*counter, Gtk::PACK_SHRINK);
  auto* cancel = Gtk::make_managed<Gtk::Button>(texts.cancel());
  auto* save = Gtk::make_managed<Gtk::Button>(texts.chatSave());
  save->set_name("chat-rename-save");
  content->pack_start(*buttonRow(*cancel, *save), Gtk::PACK_SHRINK);
  // Save depends on the trimmed text but the counter on the raw length: two spaces show 2/100 and
  // leave Save disabled.
  auto update = [field, save, counter] {
    save->set_sensitive(!text::trim(field->get_text().raw()).empty());
    counter->set_text(std::to_string(field->get_text_length()) + "/100");
  };
  // The initial text was set before the signal is connected, so the first state has to be computed
  // by hand.
  update();
  field->signal_changed().connect(update);
  // Enter in the field arrives here too, even while Save is disabled, so the empty check is needed
  // again.
  auto trySave = [field] {
    std::string title(text::trim(field->get_text().raw()));
    if (!title.empty())
      ui::ModalLayer::closeFrom(*field, title);
  };
  field->signal_activate().connect(trySave);
  save->signal_clicked().connect(trySave);
  cancel->signal_clicked().connect([cancel] { ui::ModalLayer::closeFrom(*cancel); });
  content->show_all();
  // The pointer form of any_cast gives null instead of throwing when the result is empty or of
  // another type, and that becomes nullopt.
  ui::showDialog(anchor, *content, {.maxWidth = 480}, [answer](const std::any& result) mutable {
    const std::string* title = std::any_cast<std::string>(&result);
    answer.complete(title ? std::optional<std::string>(*title) : std::nullopt);
  });
  // Focus can only be taken inside a window, so this follows showDialog. Selecting everything lets
  // the first key typed replace the old title.
  field->grab_focus();
  field->select_region(0, -1);
  auto waiting = answer.wait();
  co_return co_await waiting;
}

// Nothing is trimmed or required here, so sending an empty field answers an empty string, which
// callers must keep apart from the nullopt of a cancel.
async::Task<std::optional<std::string>> askAnswerFeedback(Gtk::Widget& anchor,
                                                          const AppLocalizations& texts) {
  async::Completer<std::optional<std::string>> answer;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_name("chat-feedback-dialog");
  content->pack_start(*heading(texts.chatFeedbackTitle()), Gtk::PACK_SHRINK);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The height is 4 * 22 + 16 = 104 pixels, measured like the composer's field but for four lines.
  // Longer comments scroll.
  scroller->set_size_request(420, 4 * 22 + 16);
  auto* field = Gtk::make_managed<Gtk::TextView>();
  field->set_name("chat-feedback-field");
  ui::makeTextArea(*field);
  ui::setAccessibleName(*field, texts.chatFeedbackHint());
  field->set_tooltip_text(texts.chatFeedbackHint());
  scroller->add(*field);
  ui::setWidgetCss(*scroller, "border: 1px solid #9E9E9E; border-radius: 6px;");
  auto* hint = Gtk::make_managed<Gtk::Label>(texts.chatFeedbackHint());
  hint->set_xalign(0);
  hint->set_line_wrap(true);
  ui::addClasses(*hint, {"ov-muted"});
  // Written out because the changed signal has not fired for the still empty buffer.
  auto* counter = Gtk::make_managed<Gtk::Label>("0/1000");
  counter->set_halign(Gtk::ALIGN_END);
  ui::addClasses(*counter, {"ov-muted"});
  auto buffer = field->get_buffer();
  // Runs after the insertion, with pos at the end of the new text. Pasting 5 characters into 998
  // gives 1003, so the last 3 pasted ones are erased.
  buffer->signal_insert().connect(
      [field](const Gtk::TextBuffer::iterator& pos, const Glib::ustring&, int) {
        auto b = field->get_buffer();
        const int over = b->get_char_count() - 1000;
        if (over > 0)
          b->erase(b->get_iter_at_offset(pos.get_offset() - over), pos);
      },
      true);
  // The erase above raises changed again, so after an overlong paste the counter ends at
  // 1000/1000.
  buffer->signal_changed().connect([counter, field] {
    counter->set_text(std::to_string(field->get_buffer()->get_char_count()) + "/1000");
  });
  content->pack_start(*hint, Gtk::PACK_SHRINK);
  content->pack_start(*scroller, Gtk::PACK_SHRINK);
  content->pack_start(*counter, Gtk::PACK_SHRINK);
  auto* cancel = Gtk::make_managed<Gtk::Button>(texts.cancel());
  auto* send = Gtk::make_managed<Gtk::Button>(texts.chatSend());
  send->set_name("chat-feedback-send");
  content->pack_start(*buttonRow(*cancel, *send), Gtk::PACK_SHRINK);
  // The conversion to std::string matters: the result callback looks for exactly that type, and a
  // Glib::ustring would read as a cancel.
  send->signal_clicked().connect([send, field] {
    ui::ModalLayer::closeFrom(*send, std::string(field->get_buffer()->get_text()));
  });
  cancel->signal_clicked().connect([cancel] { ui::ModalLayer::closeFrom(*cancel); });
  content->show_all();
  ui::showDialog(anchor, *content, {.maxWidth = 480}, [answer](const std::any& result) mutable {
    const std::string* comment = std::any_cast<std::string>(&result);
    answer.complete(comment ? std::optional<std::string>(*comment) : std::nullopt);
  });
  field->grab_focus();
  auto waiting = answer.wait();
  co_return co_await waiting;
}

}  // namespace ov
