#include "ui/confirm_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "platform/async/completer.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/modal_layer.h"
#include "ui/wrapped_label.h"

namespace ov::ui {
namespace {

Gtk::Label* wrapped(const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<WrappedLabel>(text, Pango::WRAP_WORD);
  label->set_hexpand(true);
  if (!css.empty())
    setWidgetCss(*label, css);
  return label;
}

}  // namespace

async::Task<std::optional<bool>> askToConfirm(Gtk::Widget& anchor, ConfirmTexts texts) {
  async::Completer<std::optional<bool>> answer;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_name(texts.name.empty() ? "confirm-dialog" : texts.name);
  content->pack_start(*wrapped(texts.title, "font-size: 20px; font-weight: bold;"), false, false);
  content->pack_start(*wrapped(texts.text, ""), false, false);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::make_managed<Gtk::Button>(texts.cancelLabel);
  auto* confirm = Gtk::make_managed<Gtk::Button>(texts.confirmLabel);
  addClasses(*cancel, {"ov-text-button"});
  addClasses(*confirm,
             {texts.confirmStyle == ConfirmStyle::filled ? "ov-filled-button" : "ov-text-button"});
  cancel->signal_clicked().connect([cancel] { ModalLayer::closeFrom(*cancel, false); });
  confirm->signal_clicked().connect([confirm] { ModalLayer::closeFrom(*confirm, true); });
  buttons->pack_start(*cancel, false, false);
  buttons->pack_start(*confirm, false, false);
  content->pack_start(*buttons, false, false);
  content->show_all();
  DialogLayer& layer = showDialog(anchor, *content, {}, [answer](const std::any& result) mutable {
    const bool* yes = std::any_cast<bool>(&result);
    answer.complete(yes ? std::optional<bool>(*yes) : std::nullopt);
  });
  layer.setAccessibleTexts(texts.title, texts.text);
  cancel->grab_focus();
  auto waiting = answer.wait();
  co_return co_await waiting;
}

}  // namespace ov::ui
