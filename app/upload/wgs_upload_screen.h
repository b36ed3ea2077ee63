/*
 * Lays out a GTK screen with one group of widgets for choosing a file and another for the running
 * job. Picking, starting and relocating are coroutines, while cancelling and finishing are plain
 * calls. The screen itself holds only the picked file, an error text and a starting flag; the
 * state of the upload belongs to the service it refers to.
 */
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>

#include <optional>
#include <string>

#include "app/upload/wgs_file_picker.h"
#include "app/upload/wgs_upload_service.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"
#include "ui/card.h"
#include "ui/wrapped_label.h"

namespace ov::upload {

// Picks and checks a BAM or CRAM file, starts its upload, then follows it with pause, resume,
// locate and cancel. Closing the screen leaves the upload running in the service.
class WgsUploadScreen : public Gtk::Box {
 public:
  // Both arguments are kept by reference, so the service and the picker must outlive the screen.
  WgsUploadScreen(WgsUploadService& service, WgsFilePicker& picker);
  ~WgsUploadScreen() override;

 private:
  struct Picked {
    std::string path;
    std::int64_t size = 0;
  };

  void render();
  async::Task<void> pickFile();
  async::Task<void> start();
  async::Task<void> relocate();
  void confirmCancel();
  void done();

  WgsUploadService& service_;
  WgsFilePicker& picker_;
  std::optional<Picked> picked_;
  std::optional<std::string> error_;
  bool starting_ = false;
  int listener_ = 0;

  ui::AppBar appBar_{"Upload WGS File"};
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_{1.0, 640 + 32};
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 16};
  // The picker.
  Gtk::Box pickerBox_{Gtk::ORIENTATION_VERTICAL, 14};
  ui::WrappedLabel intro_{Glib::ustring(), Pango::WRAP_WORD};
  ui::WrappedLabel note_{Glib::ustring(), Pango::WRAP_WORD};
  ui::WrappedLabel serviceError_{Glib::ustring(), Pango::WRAP_WORD};
  Gtk::Button choose_;
  ui::WrappedLabel error_label_{Glib::ustring(), Pango::WRAP_WORD};
  ui::Card fileCard_;
  Gtk::Label fileName_;
  Gtk::Label fileSize_;
  Gtk::Button startButton_{"Start upload"};
  // The job.
  Gtk::Box jobBox_{Gtk::ORIENTATION_VERTICAL, 12};
  ui::WrappedLabel jobName_;
  Gtk::ProgressBar bar_;
  Gtk::Label amounts_;
  Gtk::Label speed_;
  ui::WrappedLabel status_{Glib::ustring(), Pango::WRAP_WORD};
  ui::WrappedLabel received_{Glib::ustring(), Pango::WRAP_WORD};
  Gtk::Button doneButton_{"Done"};
  Gtk::Box controls_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button pause_;
  Gtk::Button resume_;
  Gtk::Button locate_;
  Gtk::Button cancel_{"Cancel upload"};
  unsigned pulse_ = 0;
  // Declared last and so destroyed first: its tasks are gone before the widgets and fields above,
  // which they may reach through the screen.
  async::TaskScope scope_{"WgsUploadScreen"};
};

}  // namespace ov::upload
