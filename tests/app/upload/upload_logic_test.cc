// The upload's pure parts: the kept job's JSON form and part plan, the texts the screens show,
// and the pending uploads card's rows, over a service that holds a job read from a real
// preferences file (no server is reached).
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/upload/pending_upload_rows.h"
#include "app/upload/upload_text.h"
#include "app/upload/wgs_job_view.h"
#include "app/upload/wgs_upload_job.h"
#include "app/upload/wgs_upload_service.h"
#include "platform/async/clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/prefs/preferences.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/comma_decimal_locale.h"
#include "tests/support/offline_wgs_upload_backend.h"
#include "tests/support/temp_dir.h"

namespace ov::upload {
namespace {

using json::Json;

// Three parts of 40000, 40000 and 20000 bytes make up the 100000. Parts 1 and 3 are stored and
// part 2 is missing, so 60000 bytes, or 60%, are done; the tests below rely on these numbers.
WgsUploadJob sampleJob(const std::string& path) {
  WgsUploadJob job;
  job.custID = "c0ffee00-0000-4000-8000-000000000001";
  job.path = path;
  job.fileName = "genome.cram";
  job.format = "cram";
  job.sizeBytes = 100000;
  job.mtimeMs = 1700000000123;
  job.partSize = 40000;
  job.totalParts = 3;
  job.etags = {{1, "\"aa\""}, {3, "\"cc\""}};
  return job;
}

TEST(UploadJob, PartsJsonAndPlan) {
  WgsUploadJob job = sampleJob("/data/genome.cram");
  EXPECT_EQ(job.partLength(1), 40000);
  EXPECT_EQ(job.partLength(3), 20000);
  // Part numbers start at 1, so part 3 begins at (3 - 1) * 40000.
  EXPECT_EQ(job.partOffset(3), 80000);
  EXPECT_EQ(job.storedBytes(), 60000);
  Json json = job.toJson();
  // JSON object keys are strings, so the part numbers are written as text and must be read back as
  // numbers.
  EXPECT_EQ(json["etags"], Json({{"1", "\"aa\""}, {"3", "\"cc\""}}));
  WgsUploadJob back = WgsUploadJob::fromJson(json);
  EXPECT_EQ(back.toJson(), json);
  for (const char* key : {"custID", "sizeBytes", "etags", "mtimeMs"}) {
    Json broken = json;
    broken.erase(key);
    EXPECT_THROW(WgsUploadJob::fromJson(broken), std::invalid_argument) << key;
  }
  // A number given as text is refused, not converted.
  Json wrongType = json;
  wrongType["partSize"] = "40000";
  EXPECT_THROW(WgsUploadJob::fromJson(wrongType), std::invalid_argument);
  // Part 4 lies outside the job's three parts.
  Json badPart = json;
  badPart["etags"]["4"] = "\"dd\"";
  EXPECT_THROW(WgsUploadJob::fromJson(badPart), std::invalid_argument);

  struct Plan {
    std::int64_t size, partSize, totalParts;
    bool fits;
  };
  // A plan fits only if the part count is exactly the size divided by the part size, rounded up:
  // 100000 / 40000 gives 3, so 2 and 4 are refused. Zero sizes are refused, and so are 10001
  // parts, though 100001 / 10 rounds up to just that. The INT64_MAX row would overflow a rounding
  // that adds the part size first.
  const Plan plans[] = {
      {100000, 40000, 3, true},  {100000, 50000, 2, true},
      {100000, 40000, 2, false}, {100000, 40000, 4, false},
      {1, 5, 1, true},           {100000, 0, 3, false},
      {100000, 10, 10000, true}, {100001, 10, 10001, false},
      {100000, 100000, 1, true}, {0, 1, 1, false},
      {5, INT64_MAX, 2, false},
  };
  // checkUploadPlan returns a value when it objects, so an empty result means the plan fits.
  for (const Plan& p : plans)
    EXPECT_EQ(!checkUploadPlan(p.size, p.partSize, p.totalParts).has_value(), p.fits)
        << p.size << " " << p.partSize << " " << p.totalParts;
}

TEST(UploadText, BytesAndDurations) {
  EXPECT_EQ(formatBytes(0), "0 B");
  EXPECT_EQ(formatBytes(512), "512 B");
  EXPECT_EQ(formatBytes(1024), "1.0 KB");
  EXPECT_EQ(formatBytes(1536), "1.5 KB");
  EXPECT_EQ(formatBytes(53687091200.0), "50.0 GB");
  // TB is the largest unit, so the number grows past 1024 instead of moving to another one.
  EXPECT_EQ(formatBytes(3.0 * 1024 * 1024 * 1024 * 1024 * 1024), "3072.0 TB");
  EXPECT_EQ(formatDuration(std::chrono::seconds(59)), "59 s");
  EXPECT_EQ(formatDuration(std::chrono::seconds(60)), "1 min");
  // Durations are cut, not rounded: 3599 s is one second short of an hour and still shows 59 min.
  EXPECT_EQ(formatDuration(std::chrono::seconds(3599)), "59 min");
  EXPECT_EQ(formatDuration(std::chrono::seconds(3 * 3600 + 5 * 60 + 59)), "3 h 5 min");
}

TEST(UploadText, BytesKeepThePointUnderCommaDecimalLocale) {
  testing::CommaDecimalLocale german;
  // The locale may not be installed on the machine, and without it the checks below would prove
  // nothing.
  if (!german.active())
    GTEST_SKIP() << testing::CommaDecimalLocale::kMissing;
  EXPECT_EQ(formatBytes(1536), "1.5 KB");
  EXPECT_EQ(formatBytes(53687091200.0), "50.0 GB");
}

TEST(UploadText, StatusLines) {
  std::optional<std::string> none;
  std::optional<std::string> said = "Connection lost – retrying in 4s";
  EXPECT_EQ(statusLineOf(WgsUploadPhase::idle, none), "");
  EXPECT_EQ(statusLineOf(WgsUploadPhase::starting, none), "Preparing upload…");
  EXPECT_EQ(statusLineOf(WgsUploadPhase::reconnecting, none), "Connection lost – retrying");
  // A message replaces the default text while reconnecting, but is ignored once the phase is done,
  // as the last check shows.
  EXPECT_EQ(statusLineOf(WgsUploadPhase::reconnecting, said), *said);
  EXPECT_EQ(statusLineOf(WgsUploadPhase::finalizing, none), "Finishing up – assembling your file…");
  EXPECT_EQ(statusLineOf(WgsUploadPhase::error, none), "Upload stopped");
  EXPECT_EQ(statusLineOf(WgsUploadPhase::fileMismatch, none), "File changed");
  EXPECT_EQ(statusLineOf(WgsUploadPhase::done, said), "Upload complete");
}

class KeptJobTest : public ::testing::Test {
 protected:
  // Writes the job straight into the preferences, as if an earlier run had left it; call it before
  // loadSavedJob().
  void keep(const WgsUploadJob& job) {
    preferences_.set(WgsUploadService::kPreferenceKey, job.toJson().dump());
  }
  testing::TempDir dir_;
  prefs::Preferences preferences_{dir_ / "preferences.json"};
  testing::OfflineWgsUploadBackend backend_;
  async::SystemClock clock_;
  // Built from the three members above it, so it has to stay declared after them.
  WgsUploadService service_{backend_, preferences_, clock_};
};

TEST_F(KeptJobTest, ALoadedJobIsPausedAtItsShareAndAMissingFileIsAMismatch) {
  // The file is never created at this point, yet loading succeeds: the missing file is noticed
  // only on resume().
  keep(sampleJob((dir_ / "gone.cram").string()));
  service_.loadSavedJob();
  EXPECT_EQ(service_.phase(), WgsUploadPhase::paused);
  EXPECT_DOUBLE_EQ(service_.progress(), 0.6);
  EXPECT_EQ(service_.bytesPerSecond(), 0);
  EXPECT_EQ(service_.eta(), std::nullopt);
  WgsJobView paused = jobViewOf(service_);
  // 60000 / 1024 is 58.59 and 100000 / 1024 is 97.66, each rounded to one decimal.
  EXPECT_EQ(paused.amounts, "58.6 KB of 97.7 KB (60.0%)");
  EXPECT_EQ(paused.status, "Paused");
  EXPECT_TRUE(paused.resume && paused.cancel);
  EXPECT_FALSE(paused.pause || paused.locate || paused.done);

  async::runUntilComplete(service_.resume());
  EXPECT_EQ(service_.phase(), WgsUploadPhase::fileMismatch);
  EXPECT_EQ(service_.message(),
            "The file genome.cram was moved or deleted. Choose it again to continue.");
  WgsJobView mismatch = jobViewOf(service_);
  EXPECT_EQ(mismatch.tone, StatusTone::error);
  EXPECT_TRUE(mismatch.locate && mismatch.cancel);
  EXPECT_FALSE(mismatch.resume || mismatch.pause);
  // Another file at the new place is refused; the job keeps its path.
  std::string other = dir_.write("other.cram", "CRAM").string();
  async::runUntilComplete(service_.relocate(other));
  EXPECT_EQ(service_.message(),
            "That is not the same file. Cancel and start a new upload instead.");
  EXPECT_EQ(service_.job()->path, (dir_ / "gone.cram").string());
  // A file touched since the start is not the same either.
  std::string touched = dir_.write("gone.cram", std::string(100000, 'x')).string();
  async::runUntilComplete(service_.resume());
  EXPECT_EQ(service_.message(),
            "genome.cram has changed since the upload started. Cancel and start a new upload.");
  (void)touched;
  // Dismissed: forgotten here and in the preferences, without a server call.
  service_.dismiss();
  EXPECT_EQ(service_.job(), nullptr);
  EXPECT_EQ(service_.phase(), WgsUploadPhase::idle);
  EXPECT_FALSE(preferences_.contains(WgsUploadService::kPreferenceKey));
}

TEST_F(KeptJobTest, AnUnreadableKeptJobIsLoggedAndLeft) {
  testing::CapturedDiagnostics diagnostics;
  // Valid JSON, but custID is a number and the other fields are absent, so it can't become a job.
  // The stored text must survive the failed load.
  preferences_.set(WgsUploadService::kPreferenceKey, "{\"custID\": 3}");
  service_.loadSavedJob();
  EXPECT_EQ(service_.job(), nullptr);
  EXPECT_EQ(service_.phase(), WgsUploadPhase::idle);
  EXPECT_TRUE(preferences_.contains(WgsUploadService::kPreferenceKey));
  ASSERT_FALSE(diagnostics.lines().empty());
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the reason after it open.
  EXPECT_EQ(diagnostics.lines().front().rfind("[WgsUpload] Could not load saved job: ", 0), 0u);
}

TEST_F(KeptJobTest, PendingRowsLeaveOutUnlistableAndHiddenUploads) {
  keep(sampleJob((dir_ / "genome.cram").string()));
  service_.loadSavedJob();
  // Of these eight, the first is dropped because the local row already stands for that job, "b"
  // for being mid-upload, "c" for being aborted, "f" because it is in the hidden set, and the last
  // for having no id. That leaves "a", "d" and "e" after the local row.
  std::vector<Json> server = {
      {{"custID", "c0ffee00-0000-4000-8000-000000000001"}, {"status", "uploading"}},  // the job's
      {{"custID", "a"}, {"fileName", "a.bam"}, {"status", "uploaded"}},
      {{"custID", "b"}, {"fileName", "b.bam"}, {"status", "uploading"}},
      {{"custID", "c"}, {"fileName", "c.bam"}, {"status", "aborted"}},
      {{"custID", "d"}, {"status", "registered"}},
      {{"custID", "e"}, {"fileName", "e.bam"}, {"status", "expired"}},
      {{"custID", "f"}, {"fileName", "f.bam"}, {"status", "registered"}},
      {{"fileName", "no-id.bam"}, {"status", "uploaded"}},
  };
  std::vector<PendingUploadRow> rows = pendingUploadRows(service_, server, {"f"});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].kind, PendingUploadRow::Kind::local);
  EXPECT_EQ(rows[0].title, "genome.cram");
  EXPECT_EQ(rows[0].percent, 60);
  // The loaded job is paused, so its row is not active.
  EXPECT_FALSE(rows[0].active);
  EXPECT_EQ(rows[1].kind, PendingUploadRow::Kind::received);
  EXPECT_EQ(rows[1].title, "a.bam");
  EXPECT_EQ(rows[2].kind, PendingUploadRow::Kind::processing);
  // A missing file name doesn't hide an upload; the row is kept with an empty title.
  EXPECT_EQ(rows[2].title, "");
  EXPECT_EQ(rows[3].kind, PendingUploadRow::Kind::expired);
  // Nothing listable and no job: no rows.
  service_.dismiss();
  // Entries 2 and 3 are "b" and "c", which are left out by their status alone, with nothing hidden
  // and no job to match.
  EXPECT_TRUE(pendingUploadRows(service_, {server[2], server[3]}, {}).empty());
}

}  // namespace
}  // namespace ov::upload
