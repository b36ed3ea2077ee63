#include "platform/desktop/clipboard.h"

#include <gtk/gtk.h>

#include <functional>

#include "platform/desktop/callback_awaiter.h"

namespace ov::desktop {
namespace {

using TextAwaiter = CallbackAwaiter<std::optional<std::string>>;

GtkClipboard* desktopClipboard() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

void onText(GtkClipboard*, const gchar* text, gpointer data) {
  auto* deliver = static_cast<TextAwaiter::Deliver*>(data);
  (*deliver)(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
  delete deliver;
}

}  // namespace

void copyText(std::string_view text) {
  gtk_clipboard_set_text(desktopClipboard(), text.data(), static_cast<gint>(text.size()));
}

ov::async::Task<std::optional<std::string>> clipboardText() {
  auto request = TextAwaiter([](TextAwaiter::Deliver deliver) {
    gtk_clipboard_request_text(desktopClipboard(), &onText,
                               new TextAwaiter::Deliver(std::move(deliver)));
  });
  co_return co_await request;
}

}  // namespace ov::desktop
