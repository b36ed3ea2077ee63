/*
 * Builds the card's rows from the service's state and the server's JSON. The local job comes
 * first, if it is not done, then the server entries in the order given. Server entries without a
 * usable custID or with an unlisted status are skipped without an error.
 */
#include "app/upload/pending_upload_rows.h"

#include <cmath>

namespace ov::upload {

std::vector<PendingUploadRow> pendingUploadRows(const WgsUploadService& service,
                                                const std::vector<json::Json>& serverUploads,
                                                const std::set<std::string>& hidden) {
  std::vector<PendingUploadRow> rows;
  const WgsUploadJob* job = service.job();
  WgsUploadPhase phase = service.phase();
  if (job != nullptr && phase != WgsUploadPhase::done) {
    PendingUploadRow row;
    row.title = job->fileName;
    // Rounds to the nearest whole percent: 0.426 gives 43.
    row.percent = static_cast<int>(std::lround(service.progress() * 100));
    row.active = phase == WgsUploadPhase::starting || phase == WgsUploadPhase::uploading ||
                 phase == WgsUploadPhase::reconnecting || phase == WgsUploadPhase::finalizing;
    rows.push_back(row);
  }
  for (const json::Json& upload : serverUploads) {
    // A missing field becomes null and fails is_string(); the const reference keeps the returned
    // temporary alive.
    const json::Json& custID = upload.value("custID", json::Json());
    if (!custID.is_string() || custID.get<std::string>().empty())
      continue;
    std::string id = custID.get<std::string>();
    // Tests the job and not its phase, so a done job's server entry is left out too.
    if ((job != nullptr && id == job->custID) || hidden.contains(id))
      continue;
    std::string status =
        upload.value("status", json::Json()).is_string() ? upload["status"].get<std::string>() : "";
    PendingUploadRow row;
    if (status == "uploaded")
      row.kind = PendingUploadRow::Kind::received;
    else if (status == "registered")
      row.kind = PendingUploadRow::Kind::processing;
    else if (status == "expired")
      row.kind = PendingUploadRow::Kind::expired;
    else
      continue;
    const json::Json& name = upload.value("fileName", json::Json());
    // An empty title makes the card show its default name.
    row.title = name.is_string() ? name.get<std::string>() : "";
    rows.push_back(row);
  }
  return rows;
}

}  // namespace ov::upload
