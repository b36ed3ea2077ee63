#include "app/upload/wgs_job_view.h"

#include "app/upload/upload_text.h"
#include "platform/text/number_format.h"

namespace ov::upload {

std::string statusLineOf(WgsUploadPhase phase, const std::optional<std::string>& message) {
  switch (phase) {
    case WgsUploadPhase::idle:
      return "";
    case WgsUploadPhase::starting:
      return "Preparing upload…";
    case WgsUploadPhase::uploading:
      return "Uploading";
    case WgsUploadPhase::reconnecting:
      return message.value_or("Connection lost – retrying");
    case WgsUploadPhase::paused:
      return "Paused";
    case WgsUploadPhase::finalizing:
      return "Finishing up – assembling your file…";
    case WgsUploadPhase::done:
      return "Upload complete";
    case WgsUploadPhase::error:
      return message.value_or("Upload stopped");
    case WgsUploadPhase::fileMismatch:
      return message.value_or("File changed");
  }
  return "";
}

WgsJobView jobViewOf(const WgsUploadService& service) {
  WgsJobView view;
  const WgsUploadJob* job = service.job();
  WgsUploadPhase phase = service.phase();
  if (job != nullptr)
    view.fileName = job->fileName;
  view.indeterminate = phase == WgsUploadPhase::starting;
  view.fraction = service.progress();
  const std::string percent = text::formatFixed(view.fraction * 100, 1);
  view.amounts = formatBytes(static_cast<double>(service.uploadedBytes())) + " of " +
                 formatBytes(job != nullptr ? static_cast<double>(job->sizeBytes) : 0) + " (" +
                 percent + "%)";
  double speed = service.bytesPerSecond();
  if (phase == WgsUploadPhase::uploading && speed > 0) {
    view.speed = formatBytes(speed) + "/s";
    if (std::optional<std::chrono::seconds> eta = service.eta())
      view.speed += " · about " + formatDuration(*eta) + " left";
  }
  view.status = statusLineOf(phase, service.message());
  view.tone = phase == WgsUploadPhase::error || phase == WgsUploadPhase::fileMismatch
                  ? StatusTone::error
              : phase == WgsUploadPhase::reconnecting ? StatusTone::warning
                                                      : StatusTone::normal;
  view.done = phase == WgsUploadPhase::done;
  if (!view.done) {
    view.pause = phase == WgsUploadPhase::starting || phase == WgsUploadPhase::uploading ||
                 phase == WgsUploadPhase::reconnecting;
    view.resume = phase == WgsUploadPhase::paused || phase == WgsUploadPhase::error;
    view.locate = phase == WgsUploadPhase::fileMismatch;
    view.cancel = phase != WgsUploadPhase::finalizing;
  }
  return view;
}

}  // namespace ov::upload
