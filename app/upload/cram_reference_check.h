#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/upload/byte_source.h"
#include "platform/error/error.h"

namespace ov::upload {

// The CRAM file's first container cannot be read as a header container.
class CramFormatError : public ov::Error {
 public:
  explicit CramFormatError(const std::string& message) : ov::Error(message) {}
};

// The header container or text is larger than kMaxCramHeaderBytes: refused, not read.
class CramHeaderTooLarge : public CramFormatError {
 public:
  CramHeaderTooLarge() : CramFormatError("header larger than 64 MiB") {}
};

inline constexpr std::int64_t kMaxCramContainerBytes = 268435456;
inline constexpr std::int64_t kMaxCramHeaderBytes = 64 * 1024 * 1024;

// The SAM header text stored in a CRAM 2.x or 3.x file, each byte that is not well-formed UTF-8
// replaced by '?'; nothing for other versions or a header block compressed with a method other
// than raw or gzip. Every size read from the file is bounded by what the file holds and by
// kMaxCramHeaderBytes, and the text is held once. Throws CramFormatError.
std::optional<std::string> readCramHeader(const ByteSource& file);

// Nothing when the header's @SQ lines match GRCh38 or GRCh37 (names, order of tags and M5
// checksums), else the message to show. Keeps only the fields it compares, of the sequences it
// compares: the memory it takes does not grow with the header's lines or fields.
std::optional<std::string> checkCramHeader(std::string_view headerText);

// Throws WgsUploadException when the file's reference genome is known and not accepted, or its
// header cannot be read.
void checkCramReference(const ByteSource& file);

}  // namespace ov::upload
