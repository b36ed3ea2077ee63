#pragma once

#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;

// What the web view's own library (loaded when the first view is made) and the view agree on.
// Plain C++ types only: the library links WebKit and GTK, not gtkmm.
namespace ov::ui {

// How a navigation inside a view began.
enum class NavigationCause { linkClicked, formSubmitted, backForward, reload, other };

struct HtmlEngineEvents {
  // Whether the page follows a navigation; when not, the engine drops it.
  std::function<bool(NavigationCause cause, bool newWindow, const std::string& uri)> follow;
  // After every load: true when the page loaded, false when it failed.
  std::function<void(bool)> loaded;
};

// One page in WebKit with JavaScript off.
class HtmlEngine {
 public:
  virtual ~HtmlEngine() = default;
  // Owned by the engine until it is deleted, even once GTK has destroyed it.
  virtual GtkWidget* widget() = 0;
  virtual void loadHtml(const std::string& html, const std::string& baseUri) = 0;
  virtual void loadUri(const std::string& uri) = 0;
  virtual std::string title() const = 0;
  virtual std::string uri() const = 0;
  virtual bool isLoading() const = 0;
  virtual bool javascriptEnabled() const = 0;
};

// The caller owns the engine returned.
using HtmlEngineFactory = HtmlEngine* (*)(HtmlEngineEvents events);

// The one symbol the library exports: extern "C" HtmlEngineFactory orvanta_html_view_factory().
inline constexpr char kHtmlEngineEntry[] = "orvanta_html_view_factory";
inline constexpr char kHtmlEngineLibrary[] = "liborvanta_html_view.so";

}  // namespace ov::ui
