#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/gobject_ptr.h"
#include "platform/async/task.h"
#include "platform/http/headers.h"
#include "platform/http/line_splitter.h"

typedef struct _SoupMessage SoupMessage;
typedef struct _GInputStream GInputStream;

namespace ov::http {

class Transfer;

// A response whose status and headers have arrived and whose body is read as it comes.
// Destroying it before the end cancels the request. The idle time-out still applies.
class ResponseStream {
 public:
  ResponseStream(async::GObjectPtr<SoupMessage> message, async::GObjectPtr<GInputStream> body,
                 std::unique_ptr<Transfer> transfer);
  ~ResponseStream();

  int status() const { return status_; }
  const std::string& reasonPhrase() const { return reasonPhrase_; }
  const Headers& headers() const { return headers_; }

  // The next line (LF, CRLF or CR ended; the last one may have no terminator) decoded as UTF-8
  // or the Content-Type's charset; nullopt at the end of the body.
  async::Task<std::optional<std::string>> nextLine();
  // Up to `maxBytes` raw bytes; empty at the end of the body.
  async::Task<std::string> readChunk(std::size_t maxBytes = 64 * 1024);

 private:
  async::Task<std::string> read(std::size_t maxBytes);

  async::GObjectPtr<SoupMessage> message_;
  async::GObjectPtr<GInputStream> body_;
  std::unique_ptr<Transfer> transfer_;
  int status_;
  std::string reasonPhrase_;
  Headers headers_;
  std::string charset_;
  LineSplitter splitter_;
  std::vector<std::string> ready_;
  std::size_t nextReady_ = 0;
  bool ended_ = false;
};

}  // namespace ov::http
