#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ov::engine {

// What the engine hands the application library's entry.
struct EntryContext {
  GtkContainer* view;  // the application puts its root widget in here
  const std::vector<std::string>& arguments;
  const std::filesystem::path& dataDirectory;  // share/orvanta
};

// The entry's symbol in liborvanta_app.so. It runs once on the main loop, after the host has
// registered the plug-ins, so the application can reach them from its first line.
inline constexpr char kAppEntrySymbol[] = "orvanta_app_main";
using AppEntry = void (*)(const EntryContext& context);

}  // namespace ov::engine
