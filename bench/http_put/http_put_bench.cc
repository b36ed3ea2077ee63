// Streamed PUT of a file to a loopback server that hashes the body with MD5 as it arrives: the
// path a genome upload takes. Reports MB/s and the CPU used by the whole process (client and
// server threads) per wall second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "tests/support/soup_test_server.h"

namespace {

using namespace std::chrono_literals;

struct Upload {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md5{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
  std::uint64_t bytes = 0;
};

void serveHashingUpload(ov::testing::SoupTestServer& server) {
  server.handleEarly("/upload", [](SoupServerMessage* m) {
    soup_message_body_set_accumulate(soup_server_message_get_request_body(m), FALSE);
    auto* upload = new Upload();
    EVP_DigestInit_ex(upload->md5.get(), EVP_md5(), nullptr);
    g_object_set_data_full(G_OBJECT(m), "upload", upload,
                           [](gpointer p) { delete static_cast<Upload*>(p); });
    g_signal_connect(m, "got-chunk", G_CALLBACK(+[](SoupServerMessage*, GBytes* chunk, gpointer u) {
                       auto* up = static_cast<Upload*>(u);
                       gsize size = 0;
                       const void* data = g_bytes_get_data(chunk, &size);
                       EVP_DigestUpdate(up->md5.get(), data, size);
                       up->bytes += size;
                     }),
                     upload);
  });
  server.handle("/upload", [](SoupServerMessage* m) {
    auto* upload = static_cast<Upload*>(g_object_get_data(G_OBJECT(m), "upload"));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(upload->md5.get(), digest, &size);
    std::string reply = std::to_string(upload->bytes);
    soup_server_message_set_status(m, 200, nullptr);
    soup_server_message_set_response(m, "text/plain", SOUP_MEMORY_COPY, reply.data(), reply.size());
  });
}

// A file of real (non-sparse) data, so the page cache and not the file system's holes serve it.
std::string makeFile(std::uint64_t size) {
  std::string path =
      (std::filesystem::temp_directory_path() / "orvanta-http-put-bench.bin").string();
  int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<char>(i * 131 % 251);
  for (std::uint64_t written = 0; written < size; written += block.size()) {
    if (write(fd, block.data(), block.size()) < 0)
      break;
  }
  close(fd);
  return path;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_StreamedPutWithMd5(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0)) << 20;
  const std::string path = makeFile(size);
  ov::testing::SoupTestServer server;
  serveHashingUpload(server);
  server.start();
  ov::http::Client client;

  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    ov::http::Request request = ov::http::Request::put(server.url("/upload"));
    request.upload = ov::http::FileRegion{path, 0, size};
    double cpuStart = cpuSeconds();
    auto start = std::chrono::steady_clock::now();
    ov::http::Response response = ov::async::runUntilComplete(client.send(request), 600s);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += cpuSeconds() - cpuStart;
    if (response.body != std::to_string(size))
      state.SkipWithError("server saw a different body");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["MB/s"] = static_cast<double>(state.iterations() * size) / 1e6 / wall;
  state.counters["cpu_%"] = 100.0 * cpu / wall;
  std::filesystem::remove(path);
}

BENCHMARK(BM_StreamedPutWithMd5)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
