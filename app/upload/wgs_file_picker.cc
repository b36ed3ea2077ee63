#include "app/upload/wgs_file_picker.h"

#include <glibmm/miscutils.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/window.h>

#include <memory>

#include "platform/async/completer.h"

namespace ov::upload {

bool isWgsFileName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  auto endsWith = [&](std::string_view suffix) {
    return lower.size() >= suffix.size() &&
           lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return endsWith(".bam") || endsWith(".cram");
}

namespace {

// A rule on GTK's own info, reading only the fields it says it holds: the others may be
// left unset (the location field's completion leaves the MIME type so), and gtkmm's wrapper of a
// custom rule reads them all and crashes.
gboolean keepsWgsFile(const GtkFileFilterInfo* info, gpointer) {
  const char* name = (info->contains & GTK_FILE_FILTER_FILENAME) != 0 ? info->filename : nullptr;
  if (name == nullptr && (info->contains & GTK_FILE_FILTER_DISPLAY_NAME) != 0)
    name = info->display_name;
  return name != nullptr && isWgsFileName(name);
}

}  // namespace

Glib::RefPtr<Gtk::FileFilter> wgsFileFilter() {
  auto filter = Gtk::FileFilter::create();
  filter->set_name("WGS files (BAM/CRAM)");
  gtk_file_filter_add_custom(
      filter->gobj(),
      static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
      &keepsWgsFile, nullptr, nullptr);
  return filter;
}

async::Task<std::optional<std::string>> GtkWgsFilePicker::pick(Gtk::Widget& anchor) {
  auto* window = dynamic_cast<Gtk::Window*>(anchor.get_toplevel());
  auto dialog = std::make_shared<Gtk::FileChooserDialog>("Choose BAM or CRAM file",
                                                         Gtk::FILE_CHOOSER_ACTION_OPEN);
  if (window != nullptr)
    dialog->set_transient_for(*window);
  dialog->set_modal(true);
  dialog->add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  dialog->add_button("_Open", Gtk::RESPONSE_ACCEPT);
  dialog->add_filter(wgsFileFilter());
  // Opened on a folder, not on GTK's recent files: a "/" typed there would move the focus into a
  // location field that is not realized yet (a Gtk-CRITICAL when the key is released).
  dialog->set_current_folder(Glib::get_home_dir());
  async::Completer<std::optional<std::string>> chosen;
  // The dialog lives as long as this wait: a weak pointer here, so no cycle keeps it.
  std::weak_ptr<Gtk::FileChooserDialog> weak = dialog;
  dialog->signal_response().connect([weak, chosen](int response) mutable {
    auto shown = weak.lock();
    if (!shown)
      return;
    std::optional<std::string> path;
    if (response == Gtk::RESPONSE_ACCEPT)
      path = shown->get_filename();
    shown->hide();
    chosen.complete(path);
  });
  dialog->show();
  auto waiting = chosen.wait();
  co_return co_await waiting;
}

}  // namespace ov::upload
