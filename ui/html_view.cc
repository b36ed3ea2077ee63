#include "ui/html_view.h"

#include <webkit2/webkit2.h>

#include <stdexcept>

#include "platform/http/url_policy.h"
#include "platform/log/redact.h"

namespace ov::ui {
namespace {

NavigationCause causeOf(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationCause::linkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationCause::formSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationCause::backForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationCause::reload;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
      break;
  }
  return NavigationCause::other;
}

}  // namespace

bool followsInView(NavigationCause cause, bool newWindow) {
  return !newWindow && (cause == NavigationCause::other || cause == NavigationCause::reload);
}

bool staysInView(NavigationCause cause, bool newWindow, std::string_view target,
                 std::string_view first) {
  return followsInView(cause, newWindow) && (target == first || http::isSameOrigin(target, first));
}

HtmlView::HtmlView() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_settings(settings));
  g_object_ref_sink(view_);  // kept until this wrapper goes, even once GTK has destroyed it
  g_object_unref(settings);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&HtmlView::onDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&HtmlView::onLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&HtmlView::onLoadFailed), this);
  // A screen reader names the page by its title.
  g_signal_connect(view_, "notify::title",
                   G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer) {
                     const char* title = webkit_web_view_get_title(view);
                     atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(view)),
                                         title != nullptr ? title : "");
                   }),
                   nullptr);
  Gtk::Widget* child = Glib::wrap(GTK_WIDGET(view_));
  child->set_hexpand(true);
  child->set_vexpand(true);
  child->show();
  add(*Gtk::manage(child));
}

HtmlView::~HtmlView() {
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
}

void HtmlView::loadHtml(const std::string& html, const std::string& baseUri) {
  first_ = baseUri.empty() ? "about:blank" : baseUri;
  webkit_web_view_load_html(view_, html.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
}

void HtmlView::loadUri(const std::string& uri) {
  const auto parts = http::parseUrl(uri);
  if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
    throw std::invalid_argument("Not a web address: " + log::redactQuery(uri));
  }
  first_ = uri;
  webkit_web_view_load_uri(view_, uri.c_str());
}

void HtmlView::setNavigateHandler(std::function<void(const std::string&)> handler) {
  navigate_ = std::move(handler);
}

std::string HtmlView::title() const {
  const char* title = webkit_web_view_get_title(view_);
  return title != nullptr ? title : "";
}

std::string HtmlView::uri() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr ? uri : "";
}

bool HtmlView::isLoading() const {
  return webkit_web_view_is_loading(view_) != FALSE;
}

bool HtmlView::javascriptEnabled() const {
  return webkit_settings_get_enable_javascript(webkit_web_view_get_settings(view_)) != FALSE;
}

int HtmlView::onDecidePolicy(WebKitWebView*, void* decision, int type, void* self) {
  const auto kind = static_cast<WebKitPolicyDecisionType>(type);
  if (kind == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const NavigationCause cause = causeOf(webkit_navigation_action_get_navigation_type(action));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  auto* view = static_cast<HtmlView*>(self);
  if (uri != nullptr && staysInView(cause, kind == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                                    uri, view->first_)) {
    webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
    return TRUE;
  }
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  if (uri != nullptr && view->navigate_) {
    view->navigate_(uri);
  }
  return TRUE;
}

void HtmlView::onLoadChanged(WebKitWebView*, int event, void* self) {
  auto* view = static_cast<HtmlView*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    view->failed_ = false;
  } else if (event == WEBKIT_LOAD_FINISHED) {
    view->loaded_.emit(!view->failed_);
  }
}

int HtmlView::onLoadFailed(WebKitWebView*, int, char*, void*, void* self) {
  static_cast<HtmlView*>(self)->failed_ = true;
  return FALSE;  // WebKit shows its own error page
}

}  // namespace ov::ui
