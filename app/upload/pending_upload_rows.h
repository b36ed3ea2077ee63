#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/upload/wgs_upload_service.h"
#include "platform/json/json_text.h"

namespace ov::upload {

// One row of the pending uploads card.
struct PendingUploadRow {
  enum class Kind { local, received, processing, expired };
  Kind kind = Kind::local;
  std::string title;
  int percent = 0;      // local row: rounded progress
  bool active = false;  // local row: being sent (else paused or stopped)
  bool operator==(const PendingUploadRow&) const = default;
};

// The local job while it is not done, then the server's uploads that are received, processing or
// expired, leaving out the local job's and those of genomes already listed (`hidden`).
std::vector<PendingUploadRow> pendingUploadRows(const WgsUploadService& service,
                                                const std::vector<json::Json>& serverUploads,
                                                const std::set<std::string>& hidden);

}  // namespace ov::upload
