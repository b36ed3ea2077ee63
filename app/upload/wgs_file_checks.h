#pragma once

#include <string>

#include "platform/async/task.h"

namespace ov::upload {

// The checks a whole-genome file passes before it is uploaded, in order: extension (any case),
// leading magic bytes, end-of-file marker, and for CRAM the reference genome. Returns "bam" or
// "cram"; throws WgsUploadException with the reason, or std::system_error when the file cannot
// be read. Reads at most a few kilobytes plus the CRAM header container.
std::string checkWgsFile(const std::string& path);

// The same on a worker thread, completing on the main loop.
ov::async::Task<std::string> detectWgsFormat(std::string path);

}  // namespace ov::upload
