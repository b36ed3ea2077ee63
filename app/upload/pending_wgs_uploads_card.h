#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/upload/pending_upload_rows.h"
#include "app/upload/wgs_upload_service.h"
#include "platform/async/task_scope.h"

namespace ov::upload {

// The upload in hand and the user's recent server uploads that are not genome accounts yet.
// Loads the server list once when it first reaches a window and follows the service; takes no
// space when it has nothing to list.
class PendingWgsUploadsCard : public Gtk::Box {
 public:
  // `hiddenCustIDs`: genomes the screen already lists. `openUploadScreen` opens the upload screen.
  PendingWgsUploadsCard(WgsUploadService& service, std::set<std::string> hiddenCustIDs,
                        std::function<void()> openUploadScreen);
  ~PendingWgsUploadsCard() override;

 protected:
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  async::Task<void> load();
  void render();

  WgsUploadService& service_;
  std::set<std::string> hiddenCustIDs_;
  std::function<void()> openUploadScreen_;
  std::vector<json::Json> uploads_;
  std::optional<std::vector<PendingUploadRow>> shown_;
  bool loaded_ = false;
  int listener_ = 0;
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 8};
  async::TaskScope scope_{"PendingWgsUploadsCard"};
};

}  // namespace ov::upload
