// Whole-genome upload through the upload service (16 MiB parts, four in flight):
//  - BM_UploadToDevCloud: a file (ORVANTA_UPLOAD_BENCH_FILE) to the dev cloud's object store as
//    the demo login, MB/s (run_upload_bench.sh starts the dev cloud and compares awscli);
//  - BM_SparseFileToDiscardingEndpoint: a sparse file of N GiB to a loopback endpoint that
//    discards the bodies and answers their MD5 as ETag: peak RSS, the longest main-loop stall
//    and the CPU used per wall second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <glib.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/models/amplify_config.h"
#include "app/upload/wgs_upload_backend.h"
#include "app/upload/wgs_upload_service.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/hex.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"
#include "tests/support/soup_test_server.h"

namespace {

using namespace std::chrono_literals;
using ov::json::Json;
using ov::upload::WgsUploadPhase;
using ov::upload::WgsUploadService;

constexpr std::int64_t kPart = 16LL << 20;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The longest time the main loop was late for a 10 ms tick while it runs.
class StallMeter {
 public:
  StallMeter() {
    last_ = g_get_monotonic_time();
    id_ = g_timeout_add(10, &StallMeter::tick, this);
  }
  ~StallMeter() { g_source_remove(id_); }
  double worstMs() const { return static_cast<double>(worst_) / 1000.0; }
  int over50Ms() const { return over50_; }

 private:
  static gboolean tick(gpointer self) {
    auto* meter = static_cast<StallMeter*>(self);
    const gint64 now = g_get_monotonic_time();
    const gint64 late = now - meter->last_ - 10000;
    meter->worst_ = std::max(meter->worst_, late);
    meter->over50_ += late > 50000 ? 1 : 0;
    meter->last_ = now;
    return G_SOURCE_CONTINUE;
  }
  guint id_ = 0;
  gint64 last_ = 0;
  gint64 worst_ = 0;
  int over50_ = 0;
};

// Runs the service's upload of `path` to its end; false when it did not finish.
bool uploadToTheEnd(WgsUploadService& service, const std::string& path) {
  ov::async::runUntilComplete(service.startNew(path), 60s);
  const gint64 deadline = g_get_monotonic_time() + 3600LL * G_USEC_PER_SEC;
  while (service.phase() != WgsUploadPhase::done && service.phase() != WgsUploadPhase::error &&
         g_get_monotonic_time() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  return service.phase() == WgsUploadPhase::done;
}

void BM_UploadToDevCloud(benchmark::State& state) {
  const char* file = std::getenv("ORVANTA_UPLOAD_BENCH_FILE");
  if (file == nullptr || std::getenv("ORVANTA_DEVCLOUD_ENDPOINTS") == nullptr) {
    state.SkipWithError("needs ORVANTA_UPLOAD_BENCH_FILE and a dev cloud: run_upload_bench.sh");
    return;
  }
  const auto size = static_cast<double>(std::filesystem::file_size(file));
  ov::settings::InstallationSettings settings = ov::testing::DevCloud::installation();
  ov::async::SystemClock clock;
  ov::cloud::CloudClient cloud({.settings = &settings, .clock = &clock});
  cloud.configure(ov::amplifyConfig);
  if (!ov::async::runUntilComplete(cloud.auth().signIn("demo@orvanta.test", "OrvantaDemo#2026"),
                                   60s)
           .isSignedIn()) {
    state.SkipWithError("sign-in failed");
    return;
  }
  ov::upload::CloudWgsUploadBackend backend(cloud);
  const std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / "orvanta-upload-bench-prefs.json";
  ov::prefs::Preferences preferences(prefs);
  double wall = 0;
  double cpu = 0;
  for (auto _ : state) {
    WgsUploadService service(backend, preferences, clock);
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool done = uploadToTheEnd(service, file);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += cpuSeconds() - cpuStart;
    if (!done) {
      state.SkipWithError(("upload did not finish: " + service.message().value_or("")).c_str());
      break;
    }
    service.dismiss();
  }
  std::filesystem::remove(prefs);
  state.counters["MB/s"] = static_cast<double>(state.iterations()) * size / 1e6 / wall;
  state.counters["cpu_%"] = 100.0 * cpu / wall;
}

// The server side of an upload to the discarding endpoint: 16 MiB parts at signed addresses.
class DiscardingBackend : public ov::upload::WgsUploadBackend {
 public:
  DiscardingBackend(ov::testing::SoupTestServer& server, std::int64_t size)
      : server_(server), size_(size) {}

  ov::async::Task<ov::cloud::GraphQLResponse> wgsUpload(Json variables) override {
    const std::string action = variables.at("action").get<std::string>();
    const std::int64_t total = (size_ + kPart - 1) / kPart;
    Json answer = {{"custID", "bench"}, {"status", "uploading"}};
    if (action == "start") {
      answer["partSize"] = kPart;
      answer["totalParts"] = total;
    } else if (action == "signParts") {
      Json urls = Json::array();
      for (const Json& n : variables.at("partNumbers"))
        urls.push_back({{"n", n}, {"url", server_.url("/part?n=" + std::to_string(n.get<int>()))}});
      answer["urls"] = urls.dump();
    } else if (action == "listParts") {
      answer["parts"] = "[]";
    } else if (action == "complete") {
      answer["status"] = "uploaded";
    }
    co_return ov::cloud::GraphQLResponse{.data = {{"wgsUpload", answer}}};
  }
  ov::async::Task<ov::cloud::GraphQLResponse> uploadsByOwner() override {
    co_return ov::cloud::GraphQLResponse{};
  }

 private:
  ov::testing::SoupTestServer& server_;
  std::int64_t size_;
};

struct PartDigest {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md5{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

void serveDiscardingParts(ov::testing::SoupTestServer& server) {
  server.handleEarly("/part", [](SoupServerMessage* m) {
    soup_message_body_set_accumulate(soup_server_message_get_request_body(m), FALSE);
    auto* digest = new PartDigest();
    EVP_DigestInit_ex(digest->md5.get(), EVP_md5(), nullptr);
    g_object_set_data_full(G_OBJECT(m), "digest", digest,
                           [](gpointer p) { delete static_cast<PartDigest*>(p); });
    g_signal_connect(m, "got-chunk", G_CALLBACK(+[](SoupServerMessage*, GBytes* chunk, gpointer d) {
                       gsize size = 0;
                       const void* data = g_bytes_get_data(chunk, &size);
                       EVP_DigestUpdate(static_cast<PartDigest*>(d)->md5.get(), data, size);
                     }),
                     digest);
  });
  server.handle("/part", [](SoupServerMessage* m) {
    auto* digest = static_cast<PartDigest*>(g_object_get_data(G_OBJECT(m), "digest"));
    unsigned char md5[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(digest->md5.get(), md5, &size);
    const std::string etag = "\"" + ov::crypto::hexEncode({md5, size}) + "\"";
    soup_message_headers_replace(soup_server_message_get_response_headers(m), "ETag", etag.c_str());
    soup_server_message_set_status(m, 200, nullptr);
  });
}

void BM_SparseFileToDiscardingEndpoint(benchmark::State& state) {
  const std::int64_t size = state.range(0) << 30;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "orvanta-upload-bench-sparse.bam";
  {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    // A BAM's first bytes and its end-of-file block around a hole: the checks pass.
    static const unsigned char kEof[28] = {0x1f, 0x8b, 0x08, 0x04, 0,    0, 0,    0, 0,   0xff,
                                           0x06, 0,    0x42, 0x43, 0x02, 0, 0x1b, 0, 0x03};
    if (fd < 0 || pwrite(fd, kEof, 2, 0) != 2 ||
        pwrite(fd, kEof, sizeof kEof, size - static_cast<std::int64_t>(sizeof kEof)) !=
            static_cast<ssize_t>(sizeof kEof)) {
      state.SkipWithError("could not write the sparse file");
      return;
    }
    close(fd);
  }
  ov::testing::SoupTestServer server;
  serveDiscardingParts(server);
  server.start();
  DiscardingBackend backend(server, size);
  const std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / "orvanta-upload-bench-sparse-prefs.json";
  ov::prefs::Preferences preferences(prefs);
  ov::async::SystemClock clock;
  double wall = 0;
  double cpu = 0;
  double stall = 0;
  int stalls = 0;
  for (auto _ : state) {
    WgsUploadService service(backend, preferences, clock);
    StallMeter meter;
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool done = uploadToTheEnd(service, path.string());
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += cpuSeconds() - cpuStart;
    stall = std::max(stall, meter.worstMs());
    stalls += meter.over50Ms();
    if (!done) {
      state.SkipWithError(("upload did not finish: " + service.message().value_or("")).c_str());
      break;
    }
    service.dismiss();
  }
  std::filesystem::remove(path);
  std::filesystem::remove(prefs);
  state.counters["MB/s"] =
      static_cast<double>(state.iterations()) * static_cast<double>(size) / 1e6 / wall;
  state.counters["peak_rss_MB"] = peakRssMb();
  state.counters["worst_stall_ms"] = stall;
  state.counters["stalls_over_50ms"] = stalls;
  state.counters["cpu_%"] = 100.0 * cpu / wall;
}

BENCHMARK(BM_UploadToDevCloud)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SparseFileToDiscardingEndpoint)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Before anything connects to the session bus: the sign-in keeps its tokens in a keyring of
  // this run's own.
  ov::testing::KeyringSession keyring;
  ov::testing::SessionBusHold bus;
  bus.SetUp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
