#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/async/cancellable.h"
#include "platform/http/headers.h"

namespace ov::http {

enum class Method { Get, Post, Put, Delete };

const char* methodName(Method method);

// Sees every chunk of a file-region body as it is read for sending, in order, on a reading
// thread (never two at once): a digest of what was sent needs no second read of the file.
class ChunkObserver {
 public:
  virtual ~ChunkObserver() = default;
  virtual void onChunk(const char* data, std::size_t size) = 0;
};

// A byte range of a file sent as a request body, read in chunks of at most 1 MiB.
struct FileRegion {
  std::string path;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::shared_ptr<ChunkObserver> observer;  // optional
};

// Bytes of the body written so far, and the body's length.
using Progress = std::function<void(std::uint64_t sent, std::uint64_t total)>;

struct Request {
  Method method = Method::Get;
  std::string url;
  Headers headers;
  std::string body;                  // raw bytes; ignored when `upload` is set
  std::optional<FileRegion> upload;  // streamed body with Content-Length = region length
  Progress onProgress;               // upload progress, on the main loop
  std::optional<std::chrono::milliseconds> connectTimeout;  // else the client's default
  std::optional<std::chrono::milliseconds> idleTimeout;     // else the client's default
  async::Cancellable abortSignal;  // cancel() aborts the request with HttpError::Kind::Aborted

  static Request get(std::string url) { return {Method::Get, std::move(url)}; }
  static Request post(std::string url) { return {Method::Post, std::move(url)}; }
  static Request put(std::string url) { return {Method::Put, std::move(url)}; }
  static Request del(std::string url) { return {Method::Delete, std::move(url)}; }

  // Body = compact JSON text, Content-Type application/json.
  Request& setJson(const nlohmann::ordered_json& value);
  Request& setBody(std::string bytes, std::string_view contentType);
};

}  // namespace ov::http
