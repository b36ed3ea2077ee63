#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ov::testing {

inline const std::string kCram3Eof(
    "\x0f\x00\x00\x00\xff\xff\xff\xff\x0f\xe0\x45\x4f\x46\x00\x00\x00\x00\x01\x00\x05\xbd\xd9\x4f"
    "\x00\x01\x00\x06\x06\x01\x00\x01\x00\x01\x00\xee\x63\x01\x4b",
    38);

// CRAM's ITF8 form of a non-negative number.
inline std::string itf8(std::uint32_t v) {
  if (v < 0x80)
    return std::string(1, static_cast<char>(v));
  if (v < 0x4000)
    return {static_cast<char>(0x80 | (v >> 8)), static_cast<char>(v & 0xff)};
  return {static_cast<char>(0xf0 | ((v >> 28) & 0x0f)), static_cast<char>((v >> 20) & 0xff),
          static_cast<char>((v >> 12) & 0xff), static_cast<char>((v >> 4) & 0xff),
          static_cast<char>(v & 0x0f)};
}

// A CRAM 3.0 file whose first container holds one block of `method` with `data`.
inline std::string cramWithHeaderBlock(std::uint8_t method, const std::string& data,
                                       std::uint32_t rawSize) {
  std::string block;
  block += static_cast<char>(method);
  block += '\0';  // content type
  block += '\0';  // content id
  block += itf8(static_cast<std::uint32_t>(data.size()));
  block += itf8(rawSize);
  block += data;
  std::string file = "CRAM";
  file += '\x03';
  file += '\x00';
  file += std::string(20, 'i');
  auto length = static_cast<std::uint32_t>(block.size());
  for (int i = 0; i < 4; ++i)
    file += static_cast<char>((length >> (8 * i)) & 0xff);
  file +=
      std::string("\x00\x00\x00\x00\x00\x00\x01\x00", 8);  // ids, counters, 1 block, 0 landmarks
  file += std::string(4, '\0');                            // CRC32
  return file + block + kCram3Eof;
}

inline std::string gzip(const std::string& text, int level = Z_DEFAULT_COMPRESSION) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

inline std::string lengthPrefixed(const std::string& text) {
  std::string out;
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((text.size() >> (8 * i)) & 0xff);
  return out + text;
}

// A CRAM file whose header block is `text` gzipped, as samtools writes one.
inline std::string cramWithGzipHeader(const std::string& text, int level = Z_DEFAULT_COMPRESSION) {
  const std::string block = lengthPrefixed(text);
  return cramWithHeaderBlock(1, gzip(block, level), static_cast<std::uint32_t>(block.size()));
}

// Header texts that are small on disk and large to parse, each within the 64 MiB cap on the text.
struct HostileCramHeader {
  const char* name;
  std::string text;
};

inline std::vector<HostileCramHeader> hostileCramHeaders() {
  std::vector<HostileCramHeader> shapes;
  // One @SQ line of chr1 followed by 33 million one-letter fields.
  std::string fields = "@SQ\tSN:chr1\t";
  fields.reserve(fields.size() + 66'000'000);
  for (int i = 0; i < 33'000'000; ++i)
    fields += "a\t";
  shapes.push_back({"many_fields", std::move(fields)});
  // 60 MB of @SQ lines, each naming another sequence, with 2,000 one-letter fields after SN.
  std::string lines;
  lines.reserve(60'001'000);
  std::string fieldsAfterName;
  for (int i = 0; i < 2000; ++i)
    fieldsAfterName += "\ta";
  fieldsAfterName += '\n';
  char name[32];
  for (int i = 0; lines.size() < 60'000'000; ++i) {
    std::snprintf(name, sizeof name, "@SQ\tSN:%x", i);
    lines += name;
    lines += fieldsAfterName;
  }
  shapes.push_back({"distinct_sequences", std::move(lines)});
  // 64 MiB of bytes that are not UTF-8 (less the block's 4-byte length).
  shapes.push_back({"invalid_bytes", std::string((64u << 20) - 4, '\xff')});
  return shapes;
}

}  // namespace ov::testing
