#include "ui/toolkit.h"

#include <gtkmm/main.h>

#include <filesystem>

#include "ui/theme.h"

namespace ov::ui {

namespace {

std::string& assetRoot() {
  static std::string root = [] {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
      return std::string("share/orvanta/assets");
    return (exe.parent_path().parent_path() / "share/orvanta/assets").string();
  }();
  return root;
}

}  // namespace

void initToolkit() {
  static bool done = false;
  if (done)
    return;
  if (!gtk_init_check(nullptr, nullptr))
    return;
  Gtk::Main::init_gtkmm_internals();
  installTheme();
  done = true;
}

void setAssetRoot(std::string root) {
  assetRoot() = std::move(root);
}

std::string assetPath(std::string_view relative) {
  return (std::filesystem::path(assetRoot()) / relative).string();
}

}  // namespace ov::ui
