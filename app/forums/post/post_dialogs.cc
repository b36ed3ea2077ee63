/*
 * Builds the modal dialogs for editing a comment and for deleting, reporting or removing an item.
 * Each one assembles a box of managed widgets and a row of buttons, and its button handlers close
 * the modal layer with a value. That value travels as a std::any through the completer in
 * showAndWait back to the suspended coroutine. The dialog then casts it to the type its confirming
 * button sends, so any other value, or an empty one, counts as a refusal. Handlers and casts must
 * therefore agree on the exact type.
 */
#include "app/forums/post/post_dialogs.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <memory>

#include "app/forums/post/content_actions.h"
#include "app/widgets/styled_label.h"
#include "platform/async/completer.h"
#include "platform/text/trim.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/modal_layer.h"
#include "ui/palette.h"
#include "ui/text_area.h"

namespace ov {

namespace {

// Pixels allowed per text line when line counts become heights: 3 lines ask for 60, 10 lines for
// 200.
constexpr int kLineHeight = 20;

// The background is used only for a filled button; a plain one takes its look from the CSS class,
// so the colour passed for it has no effect.
Gtk::Button& dialogButton(const std::string& label, ui::Rgba background, bool filled) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  if (filled)
    ui::setWidgetCss(*button, "background: " + background.css() +
                                  "; color: white; font-weight: bold; border-radius: 8px;");
  else
    ui::addClasses(*button, {"ov-text-button"});
  return *button;
}

// A multi-line field that keeps at most `limit` characters and shows how many
// it holds.
struct LimitedText {
  // Both widgets are managed, so the container they are packed into owns them and this struct
  // merely points at them.
  Gtk::TextView* view;
  Gtk::Label* counter;
};

// The limit counts characters, not bytes, and the handler is connected before the starting text is
// set, so that text is cut to the limit too.
LimitedText limitedText(int limit, int minLines, const std::string& text) {
  auto* view = Gtk::make_managed<Gtk::TextView>();
  ui::makeTextArea(*view);
  view->set_size_request(-1, minLines * kLineHeight);
  ui::setWidgetCss(*view, "padding: 6px;");
  auto buffer = view->get_buffer();
  // An insertion is cut to the room left before it happens: the text view still holds the
  // position it inserted at.
  buffer->signal_insert().connect(
      [buffer, limit](const Gtk::TextBuffer::iterator& at, const Glib::ustring& inserted, int) {
        // With a limit of 500 and 498 characters held, room is 2: pasting 5 characters stops this
        // insertion and inserts the first 2 instead. That inner insertion runs this handler again,
        // finds 2 <= 2 and goes through, so the recursion ends there.
        const int room = limit - buffer->get_char_count();
        if (static_cast<int>(inserted.length()) <= room)
          return;
        // Stopping the emission keeps the buffer's default handler from inserting the full text;
        // this works because the handler is connected to run before it (the false below).
        g_signal_stop_emission_by_name(buffer->gobj(), "insert-text");
        if (room > 0) {
          const Glib::ustring fitting = inserted.substr(0, room);
          // The caller's own position, moved past the insertion as an insertion does.
          gtk_text_buffer_insert(buffer->gobj(), const_cast<GtkTextIter*>(at.gobj()),
                                 fitting.c_str(), -1);
        }
      },
      false);
  buffer->set_text(text);
  auto* counter = Gtk::make_managed<Gtk::Label>();
  counter->set_xalign(1);
  ui::setWidgetCss(*counter, "font-size: 12px; color: " + ui::palette::kTextGrey.css() + ";");
  auto update = [buffer, counter, limit] {
    counter->set_text(std::to_string(buffer->get_char_count()) + "/" + std::to_string(limit));
  };
  // Connected after the starting text was set, so the counter needs the direct call below to show
  // its first value.
  buffer->signal_changed().connect(update);
  update();
  return {view, counter};
}

// The frame follows the natural height of the text until maxLines, then scrolls vertically; it
// never scrolls sideways.
Gtk::Widget& framedWithin(Gtk::Widget& view, int maxLines) {
  auto* frame = Gtk::make_managed<Gtk::ScrolledWindow>();
  frame->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  frame->set_propagate_natural_height(true);
  frame->set_max_content_height(maxLines * kLineHeight);
  frame->set_shadow_type(Gtk::SHADOW_IN);
  frame->add(view);
  return *frame;
}

// Shows `content` with `buttons` below it; answers what the dialog closed with.
async::Task<std::any> showAndWait(Gtk::Widget& anchor, Gtk::Box& content, Gtk::Box& buttons,
                                  Gtk::Widget& focus) {
  // The closing callback keeps its own copy of the completer, and the coroutine waits on this one
  // until the dialog closes.
  async::Completer<std::any> answer;
  buttons.set_halign(Gtk::ALIGN_END);
  content.pack_start(buttons, Gtk::PACK_SHRINK);
  content.show_all();
  ui::showDialog(anchor, content, {},
                 [answer](const std::any& result) mutable { answer.complete(result); });
  // Focus can only be taken once the content sits in a window, so this follows showDialog.
  focus.grab_focus();
  auto waiting = answer.wait();
  co_return co_await waiting;
}

Gtk::Box& dialogBox(const std::string& name, const std::string& title) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_name(name);
  box->pack_start(styledLabel(title, "font-size: 20px; font-weight: bold;"), Gtk::PACK_SHRINK);
  return *box;
}

}  // namespace

// Save answers the trimmed text even when it is empty, so callers must tell an empty string from
// none.
async::Task<std::optional<std::string>> askCommentEdit(Gtk::Widget& anchor,
                                                       const std::string& content) {
  Gtk::Box& box = dialogBox("edit-comment-dialog", "Edit comment");
  LimitedText field = limitedText(10000, 3, content);
  ui::setAccessibleName(*field.view, "Comment");
  box.pack_start(framedWithin(*field.view, 10), Gtk::PACK_SHRINK);
  box.pack_start(*field.counter, Gtk::PACK_SHRINK);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Button& cancel = dialogButton("Cancel", ui::palette::kTeal, false);
  Gtk::Button& save = dialogButton("Save", ui::palette::kTeal, true);
  // Closes without a value, so the cast to std::string below fails and the answer is none.
  cancel.signal_clicked().connect([&cancel] { ui::ModalLayer::closeFrom(cancel); });
  auto buffer = field.view->get_buffer();
  save.signal_clicked().connect([&save, buffer] {
    ui::ModalLayer::closeFrom(save, std::string(text::trim(buffer->get_text().raw())));
  });
  buttons->pack_start(cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(save, Gtk::PACK_SHRINK);
  auto showing = showAndWait(anchor, box, *buttons, *field.view);
  std::any result = co_await showing;
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. It matches
  // std::string exactly, which is why the Save handler converts the trimmed text first.
  if (const auto* text = std::any_cast<std::string>(&result))
    co_return *text;
  co_return std::nullopt;
}

// Cancelling and dismissing both answer false; there is no separate none here.
async::Task<bool> askDelete(Gtk::Widget& anchor, bool isPost) {
  Gtk::Box& box = dialogBox("delete-dialog", deleteTitle(isPost));
  Gtk::Label& text = styledLabel(deleteText(isPost));
  text.set_max_width_chars(50);
  box.pack_start(text, Gtk::PACK_SHRINK);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Button& cancel = dialogButton("Cancel", ui::palette::kTeal, false);
  Gtk::Button& remove = dialogButton("Delete", ui::palette::kRed, true);
  cancel.signal_clicked().connect([&cancel] { ui::ModalLayer::closeFrom(cancel, false); });
  remove.signal_clicked().connect([&remove] { ui::ModalLayer::closeFrom(remove, true); });
  buttons->pack_start(cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(remove, Gtk::PACK_SHRINK);
  // Cancel gets the focus, so pressing Enter straight away does not delete.
  auto showing = showAndWait(anchor, box, *buttons, cancel);
  std::any result = co_await showing;
  // Null when the dialog closed without a bool, which the next line treats as a no.
  const bool* yes = std::any_cast<bool>(&result);
  co_return yes != nullptr&&* yes;
}

// Needs at least one entry in reportReasons(), since the first one supplies both the default
// category and the initial focus.
async::Task<std::optional<ReportChoice>> askReport(Gtk::Widget& anchor, bool isPost) {
  Gtk::Box& box = dialogBox("report-dialog", reportTitle(isPost));
  box.pack_start(styledLabel("What is wrong with it? Only the moderators see your report."),
                 Gtk::PACK_SHRINK);
  // Shared by all the radio handlers and the Send handler. It starts as the first reason's key, so
  // sending without touching the radios still reports a valid category.
  auto chosen = std::make_shared<std::string>(reportReasons().front().key);
  Gtk::RadioButton::Group group;
  Gtk::RadioButton* first = nullptr;
  for (const ReportReason& reason : reportReasons()) {
    auto* radio = Gtk::make_managed<Gtk::RadioButton>(group, std::string(reason.label));
    if (first == nullptr)
      first = radio;
    // Switching reasons toggles two radios, the one left and the one picked; the get_active check
    // lets only the picked one store its key.
    radio->signal_toggled().connect([radio, chosen, key = std::string(reason.key)] {
      if (radio->get_active())
        *chosen = key;
    });
    box.pack_start(*radio, Gtk::PACK_SHRINK);
  }
  first->set_active(true);
  auto* detailsTitle = Gtk::make_managed<Gtk::Label>("Details (optional)");
  detailsTitle->set_xalign(0);
  box.pack_start(*detailsTitle, Gtk::PACK_SHRINK);
  // Starts one line high (20 pixels) with the counter at 0/500, and grows to three lines before it
  // scrolls.
  LimitedText details = limitedText(500, 1, "");
  ui::linkLabel(*detailsTitle, *details.view);
  box.pack_start(framedWithin(*details.view, 3), Gtk::PACK_SHRINK);
  box.pack_start(*details.counter, Gtk::PACK_SHRINK);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Button& cancel = dialogButton("Cancel", ui::palette::kTeal, false);
  Gtk::Button& send = dialogButton("Send Report", ui::palette::kTeal, true);
  cancel.signal_clicked().connect([&cancel] { ui::ModalLayer::closeFrom(cancel, false); });
  auto buffer = details.view->get_buffer();
  send.signal_clicked().connect([&send, buffer, chosen] {
    // The details go out as typed, untrimmed, and may be empty.
    ui::ModalLayer::closeFrom(send, ReportChoice{*chosen, buffer->get_text().raw()});
  });
  buttons->pack_start(cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(send, Gtk::PACK_SHRINK);
  auto showing = showAndWait(anchor, box, *buttons, *first);
  std::any result = co_await showing;
  // Cancel closes with false, which is not a ReportChoice, so it ends up as none just like a
  // dismissal.
  if (const auto* choice = std::any_cast<ReportChoice>(&result))
    co_return *choice;
  co_return std::nullopt;
}

async::Task<std::optional<std::string>> askRemoval(Gtk::Widget& anchor, bool isPost) {
  Gtk::Box& box = dialogBox("remove-dialog", removeTitle(isPost));
  Gtk::Label& text = styledLabel(std::string(removeText()));
  text.set_max_width_chars(50);
  box.pack_start(text, Gtk::PACK_SHRINK);
  auto* reasonTitle = Gtk::make_managed<Gtk::Label>("Reason (for moderators)");
  reasonTitle->set_xalign(0);
  box.pack_start(*reasonTitle, Gtk::PACK_SHRINK);
  auto* reason = Gtk::make_managed<Gtk::Entry>();
  // The entry enforces its own limit in characters, so this single-line field needs neither the
  // insert handler nor a counter.
  reason->set_max_length(500);
  ui::linkLabel(*reasonTitle, *reason);
  box.pack_start(*reason, Gtk::PACK_SHRINK);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Button& cancel = dialogButton("Cancel", ui::palette::kTeal, false);
  Gtk::Button& remove = dialogButton("Remove", ui::palette::kRed, true);
  cancel.signal_clicked().connect([&cancel] { ui::ModalLayer::closeFrom(cancel, false); });
  remove.signal_clicked().connect([&remove, reason] {
    // Wrapped in std::string so the cast below recognises it; an empty reason is still a
    // confirmation, while Cancel's false becomes none.
    ui::ModalLayer::closeFrom(remove, std::string(reason->get_text().raw()));
  });
  buttons->pack_start(cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(remove, Gtk::PACK_SHRINK);
  auto showing = showAndWait(anchor, box, *buttons, *reason);
  std::any result = co_await showing;
  if (const auto* text = std::any_cast<std::string>(&result))
    co_return *text;
  co_return std::nullopt;
}

}  // namespace ov
