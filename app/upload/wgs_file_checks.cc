#include "app/upload/wgs_file_checks.h"

#include <memory>

#include "app/upload/byte_source.h"
#include "app/upload/cram_reference_check.h"
#include "app/upload/eof_marker_check.h"
#include "app/upload/wgs_upload_exception.h"
#include "platform/desktop/background_job.h"

namespace ov::upload {

namespace {

bool endsWithNoCase(const std::string& text, std::string_view suffix) {
  if (text.size() < suffix.size())
    return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i])
      return false;
  }
  return true;
}

}  // namespace

std::string checkWgsFile(const std::string& path) {
  std::string format;
  if (endsWithNoCase(path, ".bam"))
    format = "bam";
  else if (endsWithNoCase(path, ".cram"))
    format = "cram";
  else
    throw WgsUploadException("Please choose a .bam or .cram file.");
  std::string upper = format == "bam" ? "BAM" : "CRAM";

  FileByteSource file(path);
  std::string magic = file.readAt(0, 4);
  bool valid =
      format == "bam" ? magic.size() >= 2 && magic.compare(0, 2, "\x1f\x8b") == 0 : magic == "CRAM";
  if (!valid)
    throw WgsUploadException("This file does not look like a valid " + upper + " file.");
  if (!fileHasEofMarker(file, format)) {
    throw WgsUploadException("This " + upper +
                             " file looks incomplete: it doesn't end the way a finished " + upper +
                             " file does, so it was probably cut short while downloading or "
                             "copying. Please get a complete copy and try again.");
  }
  if (format == "cram")
    checkCramReference(file);
  return format;
}

ov::async::Task<std::string> detectWgsFormat(std::string path) {
  auto result = std::make_shared<std::string>();
  auto job = ov::desktop::runInBackground([path, result] { *result = checkWgsFile(path); });
  co_await job;
  co_return *result;
}

}  // namespace ov::upload
