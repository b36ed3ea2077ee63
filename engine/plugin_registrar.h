#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "engine/messenger.h"

namespace ov::engine {

// What one plug-in gets at registration: the engine view it serves and its channels.
class PluginRegistrar {
 public:
  PluginRegistrar(std::string pluginName, GtkWidget* view, std::weak_ptr<Messenger> messenger)
      : pluginName_(std::move(pluginName)), view_(view), messenger_(std::move(messenger)) {}

  const std::string& pluginName() const { return pluginName_; }
  // Valid as long as the plug-in's handlers: the view drops them when it goes.
  GtkWidget* view() const { return view_; }
  void setMethodHandler(const std::string& channel, MethodHandler handler);

 private:
  std::string pluginName_;
  GtkWidget* view_;
  std::weak_ptr<Messenger> messenger_;
};

}  // namespace ov::engine
