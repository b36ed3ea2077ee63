#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace ov::upload {

// What the upload options do when chosen.
struct UploadOptionsActions {
  std::function<void()> openWgsScreen;
  // Notes that an upload of this kind ("wgs", "microarray") began in the browser.
  std::function<void(const std::string& kind)> markUploadStarted;
  std::function<void(const std::string& url)> openUrl;
  std::string webSiteHost;
};

// The chooser between a whole-genome file from this computer, a download link and a microarray
// file: a dialog at most 520 pixels wide when the window is wider than 600 pixels, else a bottom
// sheet. Each choice closes it first.
void showUploadDnaSheet(Gtk::Widget& anchor, UploadOptionsActions actions);

}  // namespace ov::upload
