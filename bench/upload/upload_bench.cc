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
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// How late a 10 ms tick of the main loop comes, each time, and what the main thread did
// meanwhile by the scheduler's account (/proc/thread-self/schedstat): on a CPU, waiting for one
// (runnable but not chosen), or asleep in poll. A late tick while mostly on a CPU is work on the
// loop; mostly waiting for a CPU is contention with other threads or processes.
class StallMeter {
 public:
  static constexpr gint64 kLateUs = 20000;

  StallMeter() {
    last_ = g_get_monotonic_time();
    readSchedstat(lastRunNs_, lastWaitNs_);
    id_ = g_timeout_add(10, &StallMeter::tick, this);
  }
  ~StallMeter() { g_source_remove(id_); }

  double percentileMs(double p) const {
    if (late_.empty())
      return 0;
    std::vector<gint64> sorted = late_;
    std::sort(sorted.begin(), sorted.end());
    const auto at =
        static_cast<std::size_t>(std::llround(p * static_cast<double>(sorted.size() - 1)));
    return static_cast<double>(sorted[std::min(at, sorted.size() - 1)]) / 1000.0;
  }
  double worstMs() const { return static_cast<double>(worst_) / 1000.0; }
  int over50Ms() const {
    return static_cast<int>(
        std::count_if(late_.begin(), late_.end(), [](gint64 us) { return us > 50000; }));
  }
  // Of the time spent in ticks later than 20 ms: the shares on a CPU and waiting for one.
  double lateOnCpuShare() const { return share(lateRunNs_); }
  double lateWaitingShare() const { return share(lateWaitNs_); }
  // The same for the worst tick alone.
  double worstOnCpuMs() const { return static_cast<double>(worstRunNs_) / 1e6; }
  double worstWaitingMs() const { return static_cast<double>(worstWaitNs_) / 1e6; }

 private:
  static void readSchedstat(std::uint64_t& runNs, std::uint64_t& waitNs) {
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    unsigned long long run = 0, wait = 0;
    if (file != nullptr) {
      if (std::fscanf(file, "%llu %llu", &run, &wait) != 2)
        run = wait = 0;
      std::fclose(file);
    }
    runNs = run;
    waitNs = wait;
  }
  double share(std::uint64_t ns) const {
    return lateIntervalNs_ == 0 ? 0
                                : static_cast<double>(ns) / static_cast<double>(lateIntervalNs_);
  }
  static gboolean tick(gpointer self) {
    auto* meter = static_cast<StallMeter*>(self);
    const gint64 now = g_get_monotonic_time();
    std::uint64_t run = 0, wait = 0;
    readSchedstat(run, wait);
    const gint64 late = std::max<gint64>(0, now - meter->last_ - 10000);
    const std::uint64_t ranNs = run - meter->lastRunNs_;
    const std::uint64_t waitedNs = wait - meter->lastWaitNs_;
    meter->late_.push_back(late);
    if (late > kLateUs) {
      meter->lateIntervalNs_ += static_cast<std::uint64_t>(now - meter->last_) * 1000;
      meter->lateRunNs_ += ranNs;
      meter->lateWaitNs_ += waitedNs;
    }
    if (late > meter->worst_) {
      meter->worst_ = late;
      meter->worstRunNs_ = ranNs;
      meter->worstWaitNs_ = waitedNs;
    }
    meter->last_ = now;
    meter->lastRunNs_ = run;
    meter->lastWaitNs_ = wait;
    return G_SOURCE_CONTINUE;
  }
  guint id_ = 0;
  gint64 last_ = 0;
  gint64 worst_ = 0;
  std::uint64_t lastRunNs_ = 0, lastWaitNs_ = 0;
  std::uint64_t worstRunNs_ = 0, worstWaitNs_ = 0;
  std::uint64_t lateIntervalNs_ = 0, lateRunNs_ = 0, lateWaitNs_ = 0;
  std::vector<gint64> late_;
};

// CPU time of the calling thread, in seconds.
double threadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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
  ov::secure_store::SecureStore keyring;
  ov::cloud::CloudClient cloud({.settings = settings, .store = keyring, .clock = &clock});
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
  double loadBefore[3] = {0, 0, 0};
  getloadavg(loadBefore, 3);
  double wall = 0;
  double cpu = 0;
  double mainCpu = 0;
  for (auto _ : state) {
    WgsUploadService service(backend, preferences, clock);
    StallMeter meter;
    const double cpuStart = cpuSeconds();
    const double mainCpuStart = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool done = uploadToTheEnd(service, path.string());
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += cpuSeconds() - cpuStart;
    mainCpu += threadCpuSeconds() - mainCpuStart;
    state.counters["stall_median_ms"] = meter.percentileMs(0.5);
    state.counters["stall_p95_ms"] = meter.percentileMs(0.95);
    state.counters["stall_max_ms"] = meter.worstMs();
    state.counters["stalls_over_50ms"] = meter.over50Ms();
    // Where the main thread was during ticks later than 20 ms, and during the worst one.
    state.counters["late_on_cpu_%"] = 100.0 * meter.lateOnCpuShare();
    state.counters["late_waiting_cpu_%"] = 100.0 * meter.lateWaitingShare();
    state.counters["worst_on_cpu_ms"] = meter.worstOnCpuMs();
    state.counters["worst_waiting_cpu_ms"] = meter.worstWaitingMs();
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
  // The whole process (the endpoint's thread hashing the bodies included) and the main loop.
  state.counters["cpu_%"] = 100.0 * cpu / wall;
  state.counters["main_loop_cpu_%"] = 100.0 * mainCpu / wall;
  // The machine's load before the run (the run itself adds to it).
  state.counters["load_avg_1min_before"] = loadBefore[0];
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
