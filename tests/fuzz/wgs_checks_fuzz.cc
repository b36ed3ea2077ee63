// The checks of a chosen BAM or CRAM file before upload: the end-of-file markers, the CRAM header
// container and its header text, read from any bytes. Their own errors are answers; anything else
// escaping, or a large allocation for a small input, is a finding.
#include <string>

#include "app/upload/byte_source.h"
#include "app/upload/cram_reference_check.h"
#include "app/upload/eof_marker_check.h"
#include "app/upload/wgs_upload_exception.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(ov::fuzz::textOf(data, size));
  const ov::upload::MemoryByteSource file(bytes);
  (void)ov::upload::fileHasEofMarker(file, "bam");
  (void)ov::upload::fileHasEofMarker(file, "cram");
  try {
    if (auto header = ov::upload::readCramHeader(file))
      (void)ov::upload::checkCramHeader(*header);
  } catch (const ov::upload::CramFormatError&) {
  }
  try {
    ov::upload::checkCramReference(file);
  } catch (const ov::upload::WgsUploadException&) {
  }
  // The input as header text too: any line, any tag.
  (void)ov::upload::checkCramHeader(bytes);
  return 0;
}
