// The CRAM reference check on headers that are small on disk and large to parse: what it holds
// at its peak is bounded by the header text it inflates, not by the lines, fields or invalid bytes
// in that text. Its own program: operator new is counted here.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "app/upload/byte_source.h"
#include "app/upload/cram_reference_check.h"
#include "app/upload/wgs_upload_exception.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/cram_bytes.h"

namespace ov::upload {
namespace {

const std::string kNoChecksums =
    "This CRAM file was aligned to a reference genome we don't support, or its header is missing "
    "reference checksums (M5 tags). We can process CRAM files aligned to GRCh38 or GRCh37 (b37 / "
    "1000 Genomes).";
const std::string kNoSequences =
    "This CRAM file's header lists no reference sequences, so it can't be processed.";

TEST(CramHeaderMemory, HostileHeadersCostNoMoreThanTheirText) {
  struct Case {
    const char* shape;
    std::string refusal;
  };
  const Case cases[] = {
      {"many_fields", kNoChecksums},
      {"distinct_sequences", kNoChecksums},
      {"invalid_bytes", kNoSequences},
  };
  std::vector<testing::HostileCramHeader> shapes = testing::hostileCramHeaders();
  ASSERT_EQ(shapes.size(), std::size(cases));
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(shapes[i].name);
    ASSERT_EQ(shapes[i].name, std::string(cases[i].shape));
    const std::size_t textSize = shapes[i].text.size();
    const MemoryByteSource file(testing::cramWithGzipHeader(shapes[i].text, Z_BEST_SPEED));
    shapes[i].text = {};
    std::string outcome = "accepted";
    testing::resetPeakAllocatedBytes();
    const std::size_t before = testing::liveAllocatedBytes();
    try {
      checkCramReference(file);
    } catch (const WgsUploadException& e) {
      outcome = e.what();
    }
    const std::size_t peak = testing::peakAllocatedBytes() - before;
    EXPECT_EQ(outcome, cases[i].refusal);
    // The inflated text once, and a few MiB for the compressed container and the inflater.
    EXPECT_LE(peak, textSize + (4u << 20))
        << "peak " << (peak >> 20) << " MiB for a text of " << (textSize >> 20) << " MiB";
  }
}

}  // namespace
}  // namespace ov::upload
