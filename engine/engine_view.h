#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "engine/engine_project.h"
#include "engine/plugin_registry.h"

namespace ov::engine {

// The widget the application draws into. It loads the application library and calls its entry on
// the next main-loop turn (after the host has registered the plug-ins), and it is the plug-in
// registry. The object lives as long as its widget. It never holds the keyboard focus itself:
// given the focus, it hands it on to the application's first control.
class EngineView {
 public:
  // A new widget with a floating reference, like any new GtkWidget.
  static GtkWidget* create(std::shared_ptr<EngineProject> project);
  // nullptr when the widget is not an engine view.
  static EngineView* fromWidget(GtkWidget* widget);

  EngineView(const EngineView&) = delete;
  EngineView& operator=(const EngineView&) = delete;
  ~EngineView();

  PluginRegistry& registry() { return registry_; }

 private:
  EngineView(GtkWidget* widget, std::shared_ptr<EngineProject> project);

  void start();
  void showError(const std::string& text);
  // Gives the focus to the application's first control, or once its widgets are in.
  void handFocusIn();

  GtkWidget* widget_;
  std::shared_ptr<EngineProject> project_;
  PluginRegistry registry_;
  guint startSource_ = 0;
  bool focusWanted_ = false;
};

}  // namespace ov::engine
