#pragma once

#include <string>
#include <string_view>

#include "app/upload/byte_source.h"

namespace ov::upload {

// Whether `tail` (the file's last bytes) ends with the end-of-file marker of `format` ("bam" or
// "cram"); CRAM 1.x has none and always passes.
bool hasEofMarker(std::string_view format, std::string_view tail, int cramMajorVersion);

// Reads what hasEofMarker needs from the file: for CRAM its major version, and the last 38 bytes.
bool fileHasEofMarker(const ByteSource& file, std::string_view format);

}  // namespace ov::upload
