#pragma once

#include <string>

#include "app/upload/wgs_upload_service.h"

namespace ov::upload {

enum class StatusTone { normal, warning, error };

// What the upload screen shows of the job in hand.
struct WgsJobView {
  std::string fileName;
  bool indeterminate = false;  // the progress bar moves without a value
  double fraction = 0;
  std::string amounts;  // "1.5 GB of 50.0 GB (3.0%)"
  std::string speed;    // empty: not shown
  std::string status;
  StatusTone tone = StatusTone::normal;
  bool done = false;
  bool pause = false;
  bool resume = false;
  bool locate = false;
  bool cancel = false;
};

WgsJobView jobViewOf(const WgsUploadService& service);

// The status line of a phase, with the service's message where the phase has one.
std::string statusLineOf(WgsUploadPhase phase, const std::optional<std::string>& message);

}  // namespace ov::upload
