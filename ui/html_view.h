#pragma once

#include <gtkmm/bin.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/html_engine.h"

namespace ov::ui {

// A view follows only what it was asked to load (with its redirects); a navigation the user
// starts inside the page, or one that asks for a new window, goes to the browser instead.
bool followsInView(NavigationCause cause, bool newWindow);
// followsInView, and an automatic navigation (redirect, meta refresh, reload) only to `target` on
// the origin of `first`, the address the view was asked to load (or to `first` itself).
bool staysInView(NavigationCause cause, bool newWindow, std::string_view target,
                 std::string_view first);

// An HTML page or web address shown by WebKit, with JavaScript off. Navigations the view does not
// follow are handed to the navigate handler (the desktop's browser); without one they are dropped.
// WebKit lives in a library of its own, loaded when the first view is made; without it the view
// says so and every load fails.
class HtmlView : public Gtk::Bin {
 public:
  HtmlView();
  ~HtmlView() override;
  HtmlView(const HtmlView&) = delete;
  HtmlView& operator=(const HtmlView&) = delete;

  void loadHtml(const std::string& html, const std::string& baseUri = {});
  // Only http and https addresses; anything else (file:, data:...) is std::invalid_argument.
  void loadUri(const std::string& uri);

  void setNavigateHandler(std::function<void(const std::string& uri)> handler);

  std::string title() const;
  std::string uri() const;
  bool isLoading() const;
  bool javascriptEnabled() const;

  // After every load: true when the page loaded, false when it failed.
  sigc::signal<void(bool)>& signal_loaded() { return loaded_; }

 private:
  bool follow(NavigationCause cause, bool newWindow, const std::string& uri);
  void reportFailedLoad();

  std::unique_ptr<HtmlEngine> engine_;  // null when WebKit's library could not be loaded
  std::function<void(const std::string&)> navigate_;
  std::string first_;  // what the view was asked to load
  sigc::signal<void(bool)> loaded_;
};

}  // namespace ov::ui
