#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <set>
#include <string>

#include "app/upload/pending_wgs_uploads_card.h"
#include "app/upload/wgs_file_picker.h"
#include "app/upload/wgs_upload_service.h"

namespace ov::upload {

// How other screens open the upload: the options, the upload screen and the pending uploads card,
// all on the one upload service and file chooser of the application.
class UploadLauncher {
 public:
  struct Dependencies {
    WgsUploadService& service;
    WgsFilePicker& picker;
    // Notes that an upload of this kind began in the browser; not awaited, failures not shown.
    std::function<void(const std::string& kind)> markUploadStarted;
    // Opens a web address in the user's browser; not awaited, failures not shown.
    std::function<void(const std::string& url)> openUrl;
    std::string webSiteHost;
  };

  explicit UploadLauncher(Dependencies dependencies);

  WgsUploadService& service() const { return deps_.service; }
  // A job is held and it is not done.
  bool active() const;

  // Pushes a new upload screen on the navigator `from` is in.
  void openScreen(Gtk::Widget& from) const;
  // The options, as a dialog or a bottom sheet by the window's width.
  void showOptions(Gtk::Widget& anchor) const;
  // The upload screen when an upload is active, else the options.
  void openFromTile(Gtk::Widget& from) const;
  // The card of the upload in hand and the server uploads not among `hiddenCustIDs`.
  PendingWgsUploadsCard* pendingCard(std::set<std::string> hiddenCustIDs) const;

 private:
  Dependencies deps_;
};

}  // namespace ov::upload
