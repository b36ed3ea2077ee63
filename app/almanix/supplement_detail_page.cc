/*
 * Shows one entry's page in a GTK box: an app bar above a stack that holds a loading picture, an
 * error label or an HTML view. The constructor puts up the loading child and queues load() for the
 * main loop's idle time. load() turns the entry's link into a key, looks it up in the shared page
 * file and switches the stack to the outcome. It is queued once, so each stack child is added at
 * most once.
 */
#include "app/almanix/supplement_detail_page.h"

#include <glibmm/main.h>
#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include "app/almanix/almanix_elements.h"
#include "app/almanix/supplement_page_store.h"
#include "platform/http/url_policy.h"
#include "ui/css.h"
#include "ui/html_view.h"

namespace ov {

namespace {

// The name is plain text and is escaped before it goes into the markup; html is markup already and
// goes in as it is.
std::string pageDocument(const std::string& name, const std::string& html) {
  // The title names the page to a screen reader.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
         Glib::Markup::escape_text(name).raw() +
         "</title><style>"
         "body{font-family:'Open Sans',sans-serif;font-size:14px;line-height:1.5;max-width:960px;"
         "margin:16px auto;padding:0 16px;}"
         ".ov-name{font-size:28px;font-weight:700;text-align:center;margin:8px 0 16px;}"
         "@media (prefers-color-scheme: dark){body{color:#e0e0e0;background:#1e1e1e;}"
         "a{color:#4db6ac;}}"
         "</style></head><body><div class=\"ov-name\">" +
         Glib::Markup::escape_text(name).raw() + "</div>" + html + "</body></html>";
}

}  // namespace

SupplementDetailPage::SupplementDetailPage(const AlmanixContext& context, Supplement supplement)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(context),
      supplement_(std::move(supplement)),
      appBar_(supplement_.name) {
  ui::addClasses(*this, {"ov-page"});
  set_name("supplement-detail-page");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  body_.add(loading_, "loading");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // The page file is read at the first layout, after the loading picture is up.
  Glib::signal_idle().connect_once(sigc::track_obj([this] { load(); }, *this));
}

void SupplementDetailPage::load() {
  try {
    const SupplementPages pages = context_.pages.cached();
    const std::optional<std::string> key = detailPageKey(supplement_.link);
    // A link that yields no key and a key that has no page both give "", which is shown below as a
    // notice and not as an error.
    html_ = key ? SupplementPageStore::pageOf(*pages, *key).value_or("") : "";
  } catch (const std::exception& e) {
    // On this path html_ is still "" and view_ stays null, so htmlView() returns null after a
    // failed read.
    auto* error = Gtk::make_managed<Gtk::Label>(std::string(e.what()) + " occurred");
    error->set_line_wrap(true);
    error->set_justify(Gtk::JUSTIFY_CENTER);
    body_.add(*error, "error");
    body_.show_all();
    body_.set_visible_child("error");
    return;
  }
  view_ = Gtk::make_managed<ui::HtmlView>();
  // An address that fails the check, or a context without an openExternal function, makes this
  // handler do nothing.
  view_->setNavigateHandler([this](const std::string& url) {
    if (http::isWebOrMailAddress(url) && context_.openExternal)
      context_.openExternal(*this, url);
  });
  view_->loadHtml(pageDocument(
      supplement_.name, html_.empty() ? "<p>No page is available for this entry.</p>" : html_));
  body_.add(*view_, "page");
  body_.show_all();
  body_.set_visible_child("page");
}

}  // namespace ov
