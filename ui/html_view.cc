#include "ui/html_view.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <sigc++/adaptors/track_obj.h>

#include <stdexcept>

#include "platform/http/url_policy.h"
#include "platform/lazy_library/lazy_library.h"
#include "platform/log/log.h"
#include "platform/log/redact.h"
#include "ui/error_card.h"

namespace ov::ui {

bool followsInView(NavigationCause cause, bool newWindow) {
  return !newWindow && (cause == NavigationCause::other || cause == NavigationCause::reload);
}

bool staysInView(NavigationCause cause, bool newWindow, std::string_view target,
                 std::string_view first) {
  return followsInView(cause, newWindow) && (target == first || http::isSameOrigin(target, first));
}

HtmlView::HtmlView() {
  const lazy::Entry& entry = lazy::entry(kHtmlEngineLibrary, kHtmlEngineEntry);
  const HtmlEngineFactory factory =
      entry.symbol != nullptr ? reinterpret_cast<HtmlEngineFactory (*)()>(entry.symbol)() : nullptr;
  if (factory == nullptr) {
    log::debugPrint("The web view's library is missing: " + entry.error);
    auto* card = Gtk::make_managed<ErrorCard>(
        "This page cannot be shown",
        "The part of Orvanta that shows web pages is missing. Installing Orvanta again brings it "
        "back.",
        "");
    card->show_all();
    add(*card);
    return;
  }
  HtmlEngineEvents events;
  events.follow = [this](NavigationCause cause, bool newWindow, const std::string& uri) {
    return follow(cause, newWindow, uri);
  };
  events.loaded = [this](bool ok) { loaded_.emit(ok); };
  engine_.reset(factory(std::move(events)));
  Gtk::Widget* child = Glib::wrap(engine_->widget());
  child->set_hexpand(true);
  child->set_vexpand(true);
  child->show();
  add(*Gtk::manage(child));
}

HtmlView::~HtmlView() {
  engine_.reset();
}

void HtmlView::loadHtml(const std::string& html, const std::string& baseUri) {
  first_ = baseUri.empty() ? "about:blank" : baseUri;
  if (!engine_) {
    reportFailedLoad();
    return;
  }
  engine_->loadHtml(html, baseUri);
}

void HtmlView::loadUri(const std::string& uri) {
  const auto parts = http::parseUrl(uri);
  if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
    throw std::invalid_argument("Not a web address: " + log::redactQuery(uri));
  }
  first_ = uri;
  if (!engine_) {
    reportFailedLoad();
    return;
  }
  engine_->loadUri(uri);
}

void HtmlView::setNavigateHandler(std::function<void(const std::string&)> handler) {
  navigate_ = std::move(handler);
}

std::string HtmlView::title() const {
  return engine_ ? engine_->title() : std::string();
}

std::string HtmlView::uri() const {
  return engine_ ? engine_->uri() : std::string();
}

bool HtmlView::isLoading() const {
  return engine_ && engine_->isLoading();
}

bool HtmlView::javascriptEnabled() const {
  return engine_ && engine_->javascriptEnabled();
}

bool HtmlView::follow(NavigationCause cause, bool newWindow, const std::string& uri) {
  if (staysInView(cause, newWindow, uri, first_)) {
    return true;
  }
  if (navigate_) {
    navigate_(uri);
  }
  return false;
}

void HtmlView::reportFailedLoad() {
  // Later, as WebKit reports a load: callers connect to signal_loaded after asking for the load.
  Glib::signal_idle().connect_once(sigc::track_obj([this] { loaded_.emit(false); }, *this));
}

}  // namespace ov::ui
