#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/upload/wgs_upload_service.h"
#include "platform/async/task_scope.h"

namespace ov::upload {

// The upload in hand and the user's recent server uploads that are not genome accounts yet.
// Loads the server list once when first shown and follows the service; takes no space when it
// has nothing to list.
class PendingWgsUploadsCard : public Gtk::Box {
 public:
  // `hiddenCustIDs`: genomes the screen already lists. `openUploadScreen` opens the upload screen.
  PendingWgsUploadsCard(WgsUploadService& service, std::set<std::string> hiddenCustIDs,
                        std::function<void()> openUploadScreen);
  ~PendingWgsUploadsCard() override;

 protected:
  void on_map() override;

 private:
  async::Task<void> load();
  void render();

  WgsUploadService& service_;
  std::set<std::string> hiddenCustIDs_;
  std::function<void()> openUploadScreen_;
  std::vector<json::Json> uploads_;
  bool loaded_ = false;
  int listener_ = 0;
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 8};
  async::TaskScope scope_{"PendingWgsUploadsCard"};
};

}  // namespace ov::upload
