#include "app/upload/cram_reference_check.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <vector>

#include "app/upload/cram_byte_reader.h"
#include "app/upload/reference_m5_tables.h"
#include "app/upload/wgs_upload_exception.h"
#include "platform/log/log.h"

namespace ov::upload {

namespace {

constexpr std::size_t kFileDefinitionBytes = 26;
constexpr std::size_t kContainerHeaderWindow = 1024;
constexpr const char* kWeProcess =
    "We can process CRAM files aligned to GRCh38 or GRCh37 (b37 / 1000 Genomes).";

// A size from the file: negative is damage, more than the cap is refused.
std::size_t headerSize(std::int64_t size, const char* what) {
  if (size < 0)
    throw CramFormatError(std::string("bad ") + what);
  if (size > kMaxCramHeaderBytes)
    throw CramHeaderTooLarge();
  return static_cast<std::size_t>(size);
}

// Inflates a gzip stream, refusing more than `rawSize` bytes of output. Room for the declared
// size is taken at once, so the text is never copied as it grows; pages of it that the data does
// not fill are never touched and cost nothing.
std::string gunzipBounded(std::string_view data, std::int32_t rawSize) {
  const std::size_t limit = headerSize(rawSize, "header block size");
  constexpr std::size_t kChunk = 64 * 1024;
  std::string out;
  out.reserve(limit);
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
    throw CramFormatError("cannot inflate header");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK && out.size() < limit) {
    const std::size_t before = out.size();
    out.resize(std::min(limit, before + kChunk));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    z.avail_out = static_cast<uInt>(out.size() - before);
    rc = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_out != 0)
      break;
    if (rc == Z_BUF_ERROR)
      rc = Z_OK;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END)
    throw CramFormatError("corrupt gzip header block");
  return out;
}

// Each byte that does not begin or continue a well-formed UTF-8 sequence becomes '?': one byte
// for one, so the text never grows.
void replaceMalformedUtf8(std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    bool ok = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k)
      ok = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    if (ok) {
      i += len;
    } else {
      text[i] = '?';
      ++i;
    }
  }
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The first fields of a line split at runs of blanks, as views into it; reads the line no
// further than the last field asked for. Returns how many it found.
template <std::size_t N>
std::size_t leadingFields(std::string_view line, std::array<std::string_view, N>& fields) {
  std::size_t found = 0;
  std::size_t i = 0;
  while (found < N) {
    while (i < line.size() && isBlank(line[i]))
      ++i;
    if (i == line.size())
      break;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i]))
      ++i;
    fields[found++] = line.substr(start, i - start);
  }
  return found;
}

std::optional<std::int64_t> lengthOf(std::string_view field) {
  if (field.rfind("LN:", 0) != 0)
    return std::nullopt;
  std::int64_t value = 0;
  const char* begin = field.data() + 3;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end)
    return std::nullopt;
  return value;
}

// What the check keeps of the first @SQ line of a sequence it compares: the length its third
// field gives, and its fourth field cut to one byte more than an M5 tag has, so a longer one
// still differs. Nothing is kept of other lines or other fields, whatever the header holds.
constexpr std::size_t kKeptTagBytes = 3 + 32 + 1;

struct KeptSequence {
  bool seen = false;
  std::optional<std::int64_t> length;
  std::optional<std::string> fourthField;
};

// The sequences of both tables, and chr1 under both its names.
std::map<std::string_view, KeptSequence> comparedSequences() {
  std::map<std::string_view, KeptSequence> kept{{"chr1", {}}, {"1", {}}};
  for (const ReferenceSequence& ref : kReferenceSequences)
    kept.try_emplace(ref.name);
  return kept;
}

}  // namespace

std::optional<std::string> readCramHeader(const ByteSource& file) {
  std::string definition = file.readAt(0, kFileDefinitionBytes);
  if (definition.size() < kFileDefinitionBytes)
    throw CramFormatError("file too short");
  int major = static_cast<unsigned char>(definition[4]);
  if (major != 2 && major != 3)
    return std::nullopt;
  try {
    std::string window = file.readAt(kFileDefinitionBytes, kContainerHeaderWindow);
    CramByteReader header(window);
    std::int32_t length = header.int32();
    if (length < 1 || length > kMaxCramContainerBytes)
      throw CramFormatError("bad container length");
    header.itf8();  // reference sequence id
    header.itf8();  // starting position
    header.itf8();  // alignment span
    header.itf8();  // number of records
    header.ltf8();  // record counter
    header.ltf8();  // bases
    header.itf8();  // number of blocks
    std::int32_t landmarks = header.itf8();
    for (std::int32_t i = 0; i < landmarks; ++i)
      header.itf8();
    if (major == 3)
      header.skip4();  // CRC32, not verified
    const std::uint64_t start = kFileDefinitionBytes + header.position();
    const std::uint64_t fileSize = file.size();
    if (start > fileSize || static_cast<std::uint64_t>(length) > fileSize - start)
      throw CramFormatError("truncated header container");
    std::string container = file.readAt(start, headerSize(length, "container length"));
    if (container.size() < static_cast<std::size_t>(length))
      throw CramFormatError("truncated header container");
    CramByteReader block(container);
    std::uint8_t method = block.byte();
    block.byte();  // content type
    block.itf8();  // content id
    std::int32_t compressedSize = block.itf8();
    std::int32_t rawSize = block.itf8();
    const std::string_view data = block.bytes(compressedSize);
    // The block's data, in a string of its own that becomes the text: a raw block is cut out of
    // the container in place, so no header is held twice.
    std::string text;
    if (method == 1) {
      text = gunzipBounded(data, rawSize);
    } else if (method == 0) {
      const auto offset = static_cast<std::size_t>(data.data() - container.data());
      container.resize(offset + data.size());
      container.erase(0, offset);
      text = std::move(container);
    } else {
      return std::nullopt;
    }
    // An int32 length, then the text: cut down to the text in place.
    CramByteReader reader(text);
    const std::size_t textLength = reader.bytes(reader.int32()).size();
    const std::size_t textStart = reader.position() - textLength;
    text.resize(textStart + textLength);
    text.erase(0, textStart);
    replaceMalformedUtf8(text);
    return text;
  } catch (const ReadPastEnd&) {
    throw CramFormatError("truncated header");
  }
}

std::optional<std::string> checkCramHeader(std::string_view headerText) {
  std::map<std::string_view, KeptSequence> kept = comparedSequences();
  bool anySequence = false;
  std::size_t pos = 0;
  while (pos <= headerText.size()) {
    std::size_t end = headerText.find_first_of("\r\n", pos);
    if (end == std::string_view::npos)
      end = headerText.size();
    const std::string_view line = headerText.substr(pos, end - pos);
    std::array<std::string_view, 4> fields;
    const std::size_t count = line.rfind("@SQ", 0) == 0 ? leadingFields(line, fields) : 0;
    if (count >= 2 && fields[1].rfind("SN:", 0) == 0) {
      anySequence = true;
      auto it = kept.find(fields[1].substr(3));
      // The first line naming a sequence wins.
      if (it != kept.end() && !it->second.seen) {
        it->second.seen = true;
        if (count >= 3)
          it->second.length = lengthOf(fields[2]);
        if (count >= 4)
          it->second.fourthField = std::string(fields[3].substr(0, kKeptTagBytes));
      }
    }
    if (end == headerText.size())
      break;
    pos = end + 1;
  }
  if (!anySequence)
    return "This CRAM file's header lists no reference sequences, so it can't be processed.";

  const bool namedChr1 = kept.at("chr1").seen;
  const KeptSequence& chr1 = namedChr1 ? kept.at("chr1") : kept.at("1");
  // -1: no chr1, or no length on its line.
  std::int64_t length = chr1.seen ? chr1.length.value_or(-1) : -1;
  ReferenceBuild build = length == 248956422 ? ReferenceBuild::GRCh38 : ReferenceBuild::GRCh37;

  std::vector<std::string> mismatches;
  int tableSize = 0;
  for (const ReferenceSequence& ref : kReferenceSequences) {
    if (ref.build != build)
      continue;
    ++tableSize;
    const KeptSequence& entry = kept.at(ref.name);
    bool match =
        entry.seen && entry.fourthField && *entry.fourthField == "M5:" + std::string(ref.m5);
    if (!match)
      mismatches.emplace_back(ref.name);
  }
  if (mismatches.empty())
    return std::nullopt;
  if (build == ReferenceBuild::GRCh37 && namedChr1 && length == 249250621) {
    return std::string("This CRAM file was aligned to UCSC hg19, which we can't process yet. ") +
           kWeProcess;
  }
  if (static_cast<int>(mismatches.size()) == tableSize) {
    return std::string(
               "This CRAM file was aligned to a reference genome we don't support, or its header "
               "is missing reference checksums (M5 tags). ") +
           kWeProcess;
  }
  std::string names;
  for (const std::string& name : mismatches)
    names += (names.empty() ? "" : ", ") + name;
  return "This CRAM file was aligned to a reference genome we don't support (" +
         std::string(build == ReferenceBuild::GRCh38 ? "GRCh38" : "GRCh37") + " differs at " +
         names + "). " + kWeProcess;
}

void checkCramReference(const ByteSource& file) {
  std::optional<std::string> header;
  try {
    header = readCramHeader(file);
  } catch (const CramHeaderTooLarge&) {
    throw WgsUploadException(
        "This CRAM file's header is larger than 64 MiB, so its reference genome can't be checked.");
  } catch (const CramFormatError& e) {
    ov::log::debugPrint("[WgsUpload] Unreadable CRAM header: " + std::string(e.what()));
    throw WgsUploadException(
        "This CRAM file appears to be damaged or incomplete (its header could not be read).");
  }
  if (!header)
    return;
  if (std::optional<std::string> refusal = checkCramHeader(*header))
    throw WgsUploadException(*refusal);
}

}  // namespace ov::upload
