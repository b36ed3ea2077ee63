#pragma once

#include <gtkmm/filefilter.h>
#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace ov::upload {

// Asks the user for one BAM or CRAM file.
class WgsFilePicker {
 public:
  virtual ~WgsFilePicker() = default;
  // The chosen file's path, or nothing when the user chose none.
  virtual async::Task<std::optional<std::string>> pick(Gtk::Widget& anchor) = 0;
};

// The system's file chooser with the group "WGS files (BAM/CRAM)"; the extensions match in any
// case (a glob pattern would miss SAMPLE.BAM).
class GtkWgsFilePicker : public WgsFilePicker {
 public:
  async::Task<std::optional<std::string>> pick(Gtk::Widget& anchor) override;
};

// Whether a file name ends in .bam or .cram, in any case.
bool isWgsFileName(const std::string& name);

// The chooser's file group "WGS files (BAM/CRAM)": files whose name passes isWgsFileName.
Glib::RefPtr<Gtk::FileFilter> wgsFileFilter();

}  // namespace ov::upload
