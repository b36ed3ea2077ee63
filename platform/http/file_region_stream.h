#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/http/request.h"

namespace ov::http {

inline constexpr std::size_t kUploadChunkBytes = 1024 * 1024;

// A GInputStream over `length` bytes of a file from `offset`, read from disk in chunks of at
// most kUploadChunkBytes on reader threads of a lower scheduling priority, so a large upload
// never blocks the loop, nor takes a CPU from it, nor sits in memory. Each chunk goes to `observer`
// (when set) as it is read, on the reader thread. Returns nullptr and sets `error` when the file
// cannot be opened or is too short.
GInputStream* fileRegionStreamNew(const std::string& path, std::uint64_t offset,
                                  std::uint64_t length, GError** error,
                                  std::shared_ptr<ChunkObserver> observer = nullptr);

}  // namespace ov::http
