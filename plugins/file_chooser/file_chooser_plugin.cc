#include "plugins/file_chooser/file_chooser_plugin.h"

#include <gtk/gtk.h>

#include <string>

#include "engine/method_arguments.h"

namespace ov::plugins {
namespace {

using nlohmann::ordered_json;

GtkWindow* parentWindow(GtkWidget* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(view);
  return GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

void addFilters(GtkFileChooser* chooser, const ordered_json& arguments) {
  if (!arguments.contains("filters")) {
    return;
  }
  const auto& filters = arguments["filters"];
  if (!filters.is_array()) {
    throw engine::BadArguments("The argument \"filters\" must be a list");
  }
  for (const auto& entry : filters) {
    auto name = engine::requireString(entry, "name");
    if (!entry.contains("patterns") || !entry["patterns"].is_array()) {
      throw engine::BadArguments("Each filter needs a list of \"patterns\"");
    }
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name.c_str());
    for (const auto& pattern : entry["patterns"]) {
      if (!pattern.is_string()) {
        g_object_unref(g_object_ref_sink(filter));
        throw engine::BadArguments("A filter pattern must be a string");
      }
      gtk_file_filter_add_pattern(filter, pattern.get<std::string>().c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// Shows the dialog without blocking; the reply comes from its response.
void runDialog(GtkFileChooserNative* dialog, const engine::MethodResponder& respond) {
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
        auto* respond = static_cast<engine::MethodResponder*>(data);
        g_autofree char* path = response == GTK_RESPONSE_ACCEPT
                                    ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))
                                    : nullptr;
        respond->success(path != nullptr ? ordered_json(path) : ordered_json(nullptr));
        g_object_unref(dialog);
      }),
      new engine::MethodResponder(respond),
      [](gpointer data, GClosure*) { delete static_cast<engine::MethodResponder*>(data); },
      GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// The folder the dialog opens in: the one asked for, else the home folder. Opened on no folder,
// GTK shows its recent files with the path bar hidden; a "/" typed there moves the focus into
// the location field before that bar is realized, and the key's release is delivered to it
// (a Gtk-CRITICAL).
std::string startFolder(const ordered_json& arguments) {
  if (!arguments.contains("folder"))
    return g_get_home_dir();
  return engine::requireString(arguments, "folder");
}

void openFile(GtkWidget* view, const ordered_json& arguments,
              const engine::MethodResponder& respond) {
  auto title = engine::requireString(arguments, "title");
  const std::string folder = startFolder(arguments);
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), parentWindow(view), GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  try {
    addFilters(GTK_FILE_CHOOSER(dialog), arguments);
  } catch (...) {
    g_object_unref(dialog);
    throw;
  }
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
  runDialog(dialog, respond);
}

void saveFile(GtkWidget* view, const ordered_json& arguments,
              const engine::MethodResponder& respond) {
  auto title = engine::requireString(arguments, "title");
  auto suggestedName = engine::requireString(arguments, "suggestedName");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), parentWindow(view), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggestedName.c_str());
  runDialog(dialog, respond);
}

}  // namespace

void FileChooserPlugin::registerWithRegistrar(engine::PluginRegistrar& registrar) {
  GtkWidget* view = registrar.view();
  registrar.setMethodHandler(
      kChannel, [view](const engine::MethodCall& call, engine::MethodResponder respond) {
        if (call.method == "openFile") {
          openFile(view, call.arguments, respond);
        } else if (call.method == "saveFile") {
          saveFile(view, call.arguments, respond);
        } else {
          respond.notImplemented(call.method);
        }
      });
}

}  // namespace ov::plugins
