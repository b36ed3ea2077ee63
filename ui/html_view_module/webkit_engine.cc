#include <webkit2/webkit2.h>

#include <utility>

#include "ui/html_engine.h"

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

std::string text(const char* value) {
  return value != nullptr ? value : "";
}

class WebKitEngine final : public HtmlEngine {
 public:
  explicit WebKitEngine(HtmlEngineEvents events) : events_(std::move(events)) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_settings(settings));
    g_object_ref_sink(view_);
    g_object_unref(settings);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitEngine::onDecidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitEngine::onLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitEngine::onLoadFailed), this);
    // A screen reader names the page by its title.
    g_signal_connect(view_, "notify::title",
                     G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer) {
                       const char* title = webkit_web_view_get_title(view);
                       atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(view)),
                                           title != nullptr ? title : "");
                     }),
                     nullptr);
  }

  ~WebKitEngine() override {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }

  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  GtkWidget* widget() override { return GTK_WIDGET(view_); }

  void loadHtml(const std::string& html, const std::string& baseUri) override {
    webkit_web_view_load_html(view_, html.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
  }

  void loadUri(const std::string& uri) override { webkit_web_view_load_uri(view_, uri.c_str()); }

  std::string title() const override { return text(webkit_web_view_get_title(view_)); }
  std::string uri() const override { return text(webkit_web_view_get_uri(view_)); }
  bool isLoading() const override { return webkit_web_view_is_loading(view_) != FALSE; }
  bool javascriptEnabled() const override {
    return webkit_settings_get_enable_javascript(webkit_web_view_get_settings(view_)) != FALSE;
  }

 private:
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType kind, gpointer self) {
    if (kind == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    auto* engine = static_cast<WebKitEngine*>(self);
    if (uri != nullptr &&
        engine->events_.follow(causeOf(webkit_navigation_action_get_navigation_type(action)),
                               kind == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION, uri)) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
      engine->failed_ = false;
    } else if (event == WEBKIT_LOAD_FINISHED) {
      engine->events_.loaded(!engine->failed_);
    }
  }

  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer self) {
    static_cast<WebKitEngine*>(self)->failed_ = true;
    return FALSE;  // WebKit shows its own error page
  }

  HtmlEngineEvents events_;
  WebKitWebView* view_ = nullptr;
  bool failed_ = false;
};

HtmlEngine* createEngine(HtmlEngineEvents events) {
  return new WebKitEngine(std::move(events));
}

}  // namespace
}  // namespace ov::ui

extern "C" __attribute__((visibility("default"))) ov::ui::HtmlEngineFactory
orvanta_html_view_factory() {
  return &ov::ui::createEngine;
}
