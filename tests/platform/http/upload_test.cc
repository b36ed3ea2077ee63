#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/gobject_ptr.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/http/file_region_stream.h"
#include "platform/http/http_error.h"
#include "tests/support/soup_test_server.h"
#include "tests/support/temp_dir.h"

namespace ov::http {
namespace {

using namespace std::chrono_literals;

class Md5 {
 public:
  Md5() : ctx_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr);
  }
  void update(const void* data, std::size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
  std::string hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx_.get(), digest, &size);
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
      out.push_back(kDigits[digest[i] >> 4]);
      out.push_back(kDigits[digest[i] & 15]);
    }
    return out;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

std::string md5OfRegion(const std::string& path, std::uint64_t offset, std::uint64_t length) {
  int fd = open(path.c_str(), O_RDONLY);
  std::vector<char> buffer(4 << 20);
  Md5 md5;
  while (length > 0) {
    ssize_t n = pread(fd, buffer.data(), std::min<std::uint64_t>(buffer.size(), length),
                      static_cast<off_t>(offset));
    if (n <= 0)
      break;
    md5.update(buffer.data(), static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
    length -= static_cast<std::uint64_t>(n);
  }
  close(fd);
  return md5.hex();
}

// Hashes the request body as it arrives, without keeping it, and answers "<bytes> <md5>".
void serveHashingUpload(ov::testing::SoupTestServer& server) {
  struct Upload {
    Md5 md5;
    std::uint64_t bytes = 0;
  };
  server.handleEarly("/upload", [](SoupServerMessage* m) {
    soup_message_body_set_accumulate(soup_server_message_get_request_body(m), FALSE);
    auto* upload = new Upload();
    g_object_set_data_full(G_OBJECT(m), "upload", upload,
                           [](gpointer p) { delete static_cast<Upload*>(p); });
    g_signal_connect(m, "got-chunk", G_CALLBACK(+[](SoupServerMessage*, GBytes* chunk, gpointer u) {
                       gsize size = 0;
                       const void* data = g_bytes_get_data(chunk, &size);
                       static_cast<Upload*>(u)->md5.update(data, size);
                       static_cast<Upload*>(u)->bytes += size;
                     }),
                     upload);
  });
  server.handle("/upload", [](SoupServerMessage* m) {
    auto* upload = static_cast<Upload*>(g_object_get_data(G_OBJECT(m), "upload"));
    std::string reply = std::to_string(upload->bytes) + " " + upload->md5.hex();
    soup_server_message_set_status(m, 200, nullptr);
    soup_server_message_set_response(m, "text/plain", SOUP_MEMORY_COPY, reply.data(), reply.size());
  });
}

TEST(UploadTest, TwoGibibyteSparseFileRegionArrivesIntactWithProgress) {
  ov::testing::TempDir dir;
  const std::string path = (dir / "genome.bam").string();
  const std::uint64_t offset = 3;
  const std::uint64_t length = std::uint64_t{2} << 30;
  {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(offset + length + 5)), 0);
    // Marks at the region's edges and at a chunk boundary catch bytes sent from the wrong place.
    for (std::uint64_t at :
         {std::uint64_t{0}, offset, offset + (1 << 20) - 1, offset + (1 << 20),
          offset + (std::uint64_t{1} << 30) + 12345, offset + length - 1, offset + length}) {
      std::string mark = "#" + std::to_string(at);
      ASSERT_EQ(pwrite(fd, mark.data(), 1, static_cast<off_t>(at)), 1);
    }
    close(fd);
  }

  ov::testing::SoupTestServer server;
  serveHashingUpload(server);
  server.start();

  Request request = Request::put(server.url("/upload?X-Amz-Signature=abc"));
  request.headers.set("Content-Type", "application/octet-stream");
  request.upload = FileRegion{path, offset, length};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
  request.onProgress = [&](std::uint64_t sent, std::uint64_t total) {
    progress.emplace_back(sent, total);
  };
  Client client;
  Response response = async::runUntilComplete(client.send(request));

  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.text(), std::to_string(length) + " " + md5OfRegion(path, offset, length));
  EXPECT_EQ(server.received().at(0).headers.at("content-length"), std::to_string(length));
  ASSERT_GE(progress.size(), 1024u);
  for (std::size_t i = 1; i < progress.size(); ++i) {
    EXPECT_GT(progress[i].first, progress[i - 1].first);
    EXPECT_LE(progress[i].first - progress[i - 1].first, std::uint64_t{2} << 20);
  }
  EXPECT_EQ(progress.back(), std::make_pair(length, length));
}

TEST(UploadTest, FileRegionIsReadInChunksOfAtMostOneMebibyte) {
  ov::testing::TempDir dir;
  std::string content(3 * kUploadChunkBytes + 100, '\0');
  for (std::size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>(i * 7 % 251);
  const std::string path = dir.write("data.bin", content).string();

  GError* error = nullptr;
  async::GObjectPtr<GInputStream> stream(
      fileRegionStreamNew(path, 50, content.size() - 60, &error));
  ASSERT_NE(stream, nullptr);
  std::vector<char> buffer(4 * kUploadChunkBytes);
  std::string read;
  for (;;) {
    gssize n = g_input_stream_read(stream.get(), buffer.data(), buffer.size(), nullptr, nullptr);
    ASSERT_GE(n, 0);
    if (n == 0)
      break;
    EXPECT_LE(static_cast<std::size_t>(n), kUploadChunkBytes);
    read.append(buffer.data(), static_cast<std::size_t>(n));
  }
  EXPECT_EQ(read, content.substr(50, content.size() - 60));

  EXPECT_EQ(fileRegionStreamNew(path, 10, content.size(), &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error->message, "Upload range lies beyond the end of the file");
  g_clear_error(&error);
}

// Hashes the chunks it is shown and remembers their sizes, and the thread and its priority
// (niceness) each was shown on.
class HashingObserver : public ChunkObserver {
 public:
  void onChunk(const char* data, std::size_t size) override {
    md5.update(data, size);
    sizes.push_back(size);
    threads.push_back(gettid());
    niceness.push_back(getpriority(PRIO_PROCESS, 0));
  }
  Md5 md5;
  std::vector<std::size_t> sizes;
  std::vector<pid_t> threads;
  std::vector<int> niceness;
};

TEST(UploadTest, ChunkObserverSeesEachChunkSentOnce) {
  ov::testing::TempDir dir;
  std::string content(2 * kUploadChunkBytes + 777, '\0');
  for (std::size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>(i * 13 % 253);
  const std::string path = dir.write("part.bin", content).string();
  ov::testing::SoupTestServer server;
  serveHashingUpload(server);
  server.start();

  auto observer = std::make_shared<HashingObserver>();
  Request request = Request::put(server.url("/upload"));
  request.upload = FileRegion{path, 5, content.size() - 5, observer};
  Client client;
  Response response = async::runUntilComplete(client.send(request));
  std::string seen = observer->md5.hex();
  EXPECT_EQ(response.text(), std::to_string(content.size() - 5) + " " + seen);
  EXPECT_EQ(seen, md5OfRegion(path, 5, content.size() - 5));
  EXPECT_EQ(observer->sizes, (std::vector<std::size_t>{kUploadChunkBytes, kUploadChunkBytes, 772}));
  // Read and hashed off the main loop, by threads that yield a CPU to it.
  const int loopNiceness = getpriority(PRIO_PROCESS, 0);
  for (std::size_t i = 0; i < observer->threads.size(); ++i) {
    EXPECT_NE(observer->threads[i], gettid()) << "chunk " << i;
    EXPECT_GE(observer->niceness[i], std::min(loopNiceness + 10, 19)) << "chunk " << i;
  }
}

TEST(UploadTest, AnUnreadableSourceIsAClearErrorAndNothingIsSent) {
  ov::testing::SoupTestServer server;
  serveHashingUpload(server);
  server.start();
  Request request = Request::put(server.url("/upload"));
  request.upload = FileRegion{"/nonexistent/orvanta/file.vcf", 0, 10};
  Client client;
  try {
    async::runUntilComplete(client.send(request));
    FAIL();
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::File);
    EXPECT_EQ(std::string(e.what()).find("Cannot open upload file: No such file"), 0u) << e.what();
  }
  EXPECT_EQ(server.requestCount("/upload"), 0);
}

}  // namespace
}  // namespace ov::http
