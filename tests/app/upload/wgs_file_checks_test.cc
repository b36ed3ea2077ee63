/*
 * Tests which BAM and CRAM files are accepted and which message refuses the others, from whole
 * files down to the readers of single integers. Whole files go through refusal(), which turns
 * either outcome of checkWgsFile into one string. Below that, readCramHeader cuts the header text
 * out of a byte source and checkCramHeader judges such a text, so each is also fed input built by
 * hand. Good headers are made from the app's own reference table, and damaged ones by changing a
 * few bytes of a small valid file.
 */
#include "app/upload/wgs_file_checks.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/upload/byte_source.h"
#include "app/upload/cram_byte_reader.h"
#include "app/upload/cram_reference_check.h"
#include "app/upload/eof_marker_check.h"
#include "app/upload/reference_m5_tables.h"
#include "app/upload/wgs_upload_exception.h"
#include "tests/support/cram_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace ov::upload {
namespace {

using ov::testing::cramWithHeaderBlock;
using ov::testing::gzip;
using ov::testing::kCram3Eof;
using ov::testing::lengthPrefixed;
using ov::testing::TempDir;
using ov::testing::testData;

// The messages are compared whole, so a change of wording in the app has to be repeated here.
const std::string kNotCram = "This file does not look like a valid CRAM file.";
const std::string kIncompleteBam =
    "This BAM file looks incomplete: it doesn't end the way a finished BAM file does, so it was "
    "probably cut short while downloading or copying. Please get a complete copy and try again.";
const std::string kIncompleteCram =
    "This CRAM file looks incomplete: it doesn't end the way a finished CRAM file does, so it was "
    "probably cut short while downloading or copying. Please get a complete copy and try again.";
const std::string kDamaged =
    "This CRAM file appears to be damaged or incomplete (its header could not be read).";
// Has to stand above the two messages that end in it: strings at namespace scope are initialized
// in the order they are written.
const std::string kWeProcess =
    "We can process CRAM files aligned to GRCh38 or GRCh37 (b37 / 1000 Genomes).";
const std::string kNoChecksums =
    "This CRAM file was aligned to a reference genome we don't support, or its header is missing "
    "reference checksums (M5 tags). " +
    kWeProcess;
const std::string kHg19 =
    "This CRAM file was aligned to UCSC hg19, which we can't process yet. " + kWeProcess;

// The length is given because the bytes contain zeros: without it the string would end after the
// first four.
const std::string kBamEof(
    "\x1f\x8b\x08\x04\x00\x00\x00\x00\x00\xff\x06\x00\x42\x43\x02\x00\x1b\x00\x03\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00",
    28);

// Catches only the exception meant for the user. Any other, such as the system_error of a missing
// file, passes through and fails the test that did not expect it.
std::string refusal(const std::string& path) {
  try {
    return "accepted as " + checkWgsFile(path);
  } catch (const WgsUploadException& e) {
    return e.what();
  }
}

// The @SQ lines of one build as a SAM header, in the order SN, LN (when known), M5.
std::string headerOf(ReferenceBuild build, const std::string& skip = "") {
  std::string text = "@HD\tVN:1.6\n";
  for (const ReferenceSequence& ref : kReferenceSequences) {
    if (ref.build != build || ref.name == skip)
      continue;
    // Only the first chromosome gets its real length, since that length tells the builds apart:
    // 248956422 for GRCh38, 249250621 for GRCh37. The others get 1000, and the header is still
    // accepted, so their lengths are not compared.
    std::string ln = ref.name == "chr1" ? "248956422" : ref.name == "1" ? "249250621" : "1000";
    text +=
        "@SQ\tSN:" + std::string(ref.name) + "\tLN:" + ln + "\tM5:" + std::string(ref.m5) + "\n";
  }
  return text;
}

// The damage decides the message: a wrong start means not a CRAM file, a bad length a damaged
// header, a missing end an incomplete copy, and a sound file with the wrong reference is told
// which reference is the trouble.
TEST(WgsFileChecks, SamtoolsFilesAndTheirDamagedCopies) {
  struct Case {
    const char* file;
    std::string outcome;
  };
  const Case cases[] = {
      {"grch38.bam", "accepted as bam"},
      {"grch38_v30.cram", "accepted as cram"},
      {"grch38_v21.cram", "accepted as cram"},
      {"b37.cram", "accepted as cram"},
      {"grch38_no_m5.cram", kNoChecksums},
      {"grch38_no_chrM.cram",
       "This CRAM file was aligned to a reference genome we don't support (GRCh38 differs at "
       "chrM). " +
           kWeProcess},
      {"hg19.cram", kHg19},
      {"truncated.bam", kIncompleteBam},
      {"truncated.cram", kIncompleteCram},
      {"bad_magic.cram", kNotCram},
      {"bad_length.cram", kDamaged},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refusal(testData(std::filesystem::path("upload") / c.file).string()), c.outcome)
        << c.file;
}

TEST(WgsFileChecks, ExtensionIgnoresCaseAndRefusesOthers) {
  TempDir dir;
  std::string bam = testData("upload/grch38.bam").string();
  std::ifstream in(bam, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(refusal(dir.write("SAMPLE.BAM", bytes)), "accepted as bam");
  // CRAM 1.x: no end-of-file marker and no reference check.
  EXPECT_EQ(refusal(dir.write("x.CrAm", "CRAM\x01" + std::string(30, '\0'))), "accepted as cram");
  // The content is that of a good BAM file each time, so the name alone causes the refusal. Only
  // the last extension counts, and a bare bam without a dot is none.
  for (const char* name : {"sample.bam.gz", "sample.sam", "notes.txt", "bam"})
    EXPECT_EQ(refusal(dir.write(name, bytes)), "Please choose a .bam or .cram file.") << name;
}

TEST(WgsFileChecks, ShortAndForeignFiles) {
  TempDir dir;
  // Three bytes cannot hold the four-byte magic, and an empty file is treated the same way.
  EXPECT_EQ(refusal(dir.write("a.cram", "CRA")), kNotCram);
  EXPECT_EQ(refusal(dir.write("b.cram", "")), kNotCram);
  // The end of the file is right and only the start is wrong, so this and the next file show that
  // a good end marker does not make up for a foreign start.
  EXPECT_EQ(refusal(dir.write("c.cram", "BAM\x01" + kCram3Eof)), kNotCram);
  EXPECT_EQ(refusal(dir.write("d.bam", "CRAM" + kBamEof)),
            "This file does not look like a valid BAM file.");
  // Gzip magic but shorter than the 28-byte end-of-file block.
  EXPECT_EQ(refusal(dir.write("e.bam", std::string("\x1f\x8b\x08\x04", 4) + std::string(20, '\0'))),
            kIncompleteBam);
  // The end-of-file block is itself a gzip block, so a file made of nothing else has both the
  // start and the end that are looked for.
  EXPECT_EQ(refusal(dir.write("f.bam", kBamEof)), "accepted as bam");
  // A file that cannot be opened is a system error, not a refusal, which is why refusal() is not
  // used here.
  EXPECT_THROW(checkWgsFile((dir / "missing.bam").string()), std::system_error);
}

TEST(WgsFileChecks, CramHeaderBlocks) {
  TempDir dir;
  std::string text = headerOf(ReferenceBuild::GRCh38);
  std::string data = lengthPrefixed(text);
  ASSERT_LT(data.size(), 4096u);
  // Another compression method: no reference check, even for a header that would fail it.
  EXPECT_EQ(refusal(dir.write("bzip2.cram", cramWithHeaderBlock(2, "junk", 4))),
            "accepted as cram");
  // Twelve bytes of text after a four-byte length make 16 bytes before compression. The next calls
  // declare first exactly 16 and then 8, which is too few.
  std::string gz = gzip(lengthPrefixed("@SQ\tSN:chr1\n"));
  ASSERT_LT(gz.size(), 128u);
  EXPECT_EQ(refusal(dir.write("gz.cram", cramWithHeaderBlock(1, gz, 16))), kNoChecksums);
  // The inflated text is bounded by the declared raw size: more is damage.
  EXPECT_EQ(refusal(dir.write("gz_big.cram", cramWithHeaderBlock(1, gz, 8))), kDamaged);
  // Declared as gzip but not gzip data: the failure to inflate is reported as damage, too.
  EXPECT_EQ(refusal(dir.write("gz_bad.cram", cramWithHeaderBlock(1, "not gzip", 16))), kDamaged);
  // A text length beyond the block is a truncated header.
  EXPECT_EQ(refusal(dir.write("raw_short.cram",
                              cramWithHeaderBlock(0, std::string("\x50\x00\x00\x00@SQ", 7), 7))),
            kDamaged);
}

// Each malformed byte becomes one question mark, so the text keeps its length in bytes, while
// well-formed characters of several bytes stay as they are.
TEST(WgsFileChecks, HeaderTextIsCutFromItsBlockWithMalformedBytesReplacedOneForOne) {
  struct Case {
    std::string text;
    std::string read;
  };
  // In the fifth row c3 is not followed by a continuation byte, e2 82 lacks its third byte and f0
  // stands at the end. That gives four question marks, with the bracket and the line break between
  // them kept: six bytes in, six out.
  const Case cases[] = {
      {"@SQ\tSN:chr1\n", "@SQ\tSN:chr1\n"},
      {"@CO\tZ\xc3\xbcrich \xe2\x82\xac\n", "@CO\tZ\xc3\xbcrich \xe2\x82\xac\n"},
      {"@SQ\tSN:\xff\xfe\n", "@SQ\tSN:??\n"},
      {"\xc3(\xe2\x82\n\xf0", "?(??\n?"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string block = lengthPrefixed(c.text);
    const auto size = static_cast<std::uint32_t>(block.size());
    // Bytes after the text, inside the block, are not part of it.
    EXPECT_EQ(readCramHeader(MemoryByteSource(cramWithHeaderBlock(0, block + "tail", size + 4))),
              c.read);
    // The same text must come out of a gzip block, where the declared raw size counts the inflated
    // bytes, length prefix included.
    EXPECT_EQ(readCramHeader(MemoryByteSource(cramWithHeaderBlock(1, gzip(block), size))), c.read);
  }
}

TEST(WgsFileChecks, ContainerLengthBounds) {
  std::string good = cramWithHeaderBlock(2, "x", 1);
  // Zero, one byte over 256 MiB (268435456 + 1), and a value that is -1 when read as signed: all
  // are outside the range allowed.
  for (std::uint32_t length : {0u, 268435457u, 0xffffffffu}) {
    std::string file = good;
    // The length stands at byte 26, right after the file definition, lowest byte first: 268435457
    // is 0x10000001 and is written as 01 00 00 10.
    for (int i = 0; i < 4; ++i)
      file[26 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xff);
    try {
      readCramHeader(MemoryByteSource(file));
      ADD_FAILURE() << length;
    } catch (const CramFormatError& e) {
      EXPECT_STREQ(e.what(), "bad container length") << length;
    }
  }
  EXPECT_THROW(readCramHeader(MemoryByteSource("CRAM\x03")), CramFormatError);
  // 45 bytes keep the 26 of the file definition and cut the container after 19 more.
  std::string shortContainer = good.substr(0, 45);
  try {
    readCramHeader(MemoryByteSource(shortContainer));
    ADD_FAILURE();
  } catch (const CramFormatError& e) {
    EXPECT_STREQ(e.what(), "truncated header container");
  }
  // Version 1 with a complete 26-byte file definition: there is no header to read, which is
  // reported as nullopt and not as an error.
  EXPECT_EQ(readCramHeader(MemoryByteSource("CRAM\x01" + std::string(21, '\0'))), std::nullopt);
}

// The highest memory use of the process so far, in KiB on Linux. It never falls, so a difference
// between two readings shows only growth beyond the earlier peak.
long peakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes the 32-bit container length of a file made by cramWithHeaderBlock.
void setContainerLength(std::string& file, std::uint32_t length) {
  for (int i = 0; i < 4; ++i)
    file[26 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xff);
}

TEST(WgsFileChecks, SizesClaimedByASmallFileCostNoMemory) {
  TempDir dir;
  const std::string gz = gzip(lengthPrefixed("@SQ\n"));
  // A gzip header block that claims to inflate to 2 GiB.
  const std::string file = cramWithHeaderBlock(1, gz, 0x7fffffffu);
  // Makes sure that the file really is tiny, so that any large use of memory below could come only
  // from the size it claims.
  ASSERT_LE(file.size(), 120u);
  const std::string path = dir.write("claims_2gib.cram", file);
  const long before = peakRssKiB();
  EXPECT_THROW(readCramHeader(FileByteSource(path)), CramHeaderTooLarge);
  EXPECT_EQ(refusal(path),
            "This CRAM file's header is larger than 64 MiB, so its reference genome can't be "
            "checked.");
  // 64 * 1024 KiB is 64 MiB, far less than the 2 GiB claimed.
  EXPECT_LT(peakRssKiB() - before, 64 * 1024);
  // Just under the cap the block is read as it is: its gzip text, shorter than claimed.
  EXPECT_EQ(readCramHeader(MemoryByteSource(cramWithHeaderBlock(1, gz, 64u << 20))), "@SQ\n");
  // This claim is within the cap, so the block is read. A buffer filled to the claimed 64 MiB
  // would break this limit; memory has to follow what really inflates.
  EXPECT_LT(peakRssKiB() - before, 64 * 1024);

  // A container length the file cannot hold is a truncated file, whatever its size.
  std::string claimed = cramWithHeaderBlock(2, "x", 1);
  // 200 MiB is over the header cap as well, yet the error is about truncation: the length is held
  // against the size of the file before it is held against the cap.
  setContainerLength(claimed, 200u << 20);
  try {
    readCramHeader(FileByteSource(dir.write("claims_200mib.cram", claimed)));
    ADD_FAILURE();
  } catch (const CramFormatError& e) {
    EXPECT_STREQ(e.what(), "truncated header container");
  }
  EXPECT_LT(peakRssKiB() - before, 64 * 1024);
}

TEST(WgsFileChecks, AHeaderContainerOverTheCapIsRefused) {
  TempDir dir;
  std::string file = cramWithHeaderBlock(0, lengthPrefixed("@SQ\tSN:chr1\n"), 16);
  // One byte over 64 MiB. The file is then grown to 70 MiB so that it can hold the container;
  // otherwise it would be reported as truncated and the cap never reached.
  setContainerLength(file, (64u << 20) + 1);
  const std::string path = dir.write("big_header.cram", file);
  // A sparse tail: the file holds the container, at no cost on disk.
  std::filesystem::resize_file(path, 70u << 20);
  EXPECT_THROW(readCramHeader(FileByteSource(path)), CramHeaderTooLarge);
}

TEST(WgsFileChecks, HeaderTables) {
  std::string grch38 = headerOf(ReferenceBuild::GRCh38);
  std::string grch37 = headerOf(ReferenceBuild::GRCh37);
  EXPECT_EQ(checkCramHeader(grch38), std::nullopt);
  EXPECT_EQ(checkCramHeader(grch37), std::nullopt);
  EXPECT_EQ(checkCramHeader("@HD\tVN:1.6\n@CO\tnothing\n"),
            "This CRAM file's header lists no reference sequences, so it can't be processed.");
  // SN, LN, M5 are positional: another tag before M5 does not match.
  std::string reordered = grch38;
  // Puts another tag before each M5. The tab in front of M5 moves to at + 10, so the step of 16
  // gets past it; a step of 10 or less would find the same tag again and never end.
  for (std::size_t at = 0; (at = reordered.find("\tM5:", at)) != std::string::npos; at += 16)
    reordered.replace(at, 1, "\tAS:GRCh38\t");
  EXPECT_EQ(checkCramHeader(reordered), kNoChecksums);
  // Names 1, 2, ... with the GRCh38 length of chr1 are held against the GRCh38 table.
  EXPECT_EQ(checkCramHeader("@SQ\tSN:1\tLN:248956422\tM5:6aef897c3d6ff0c78aff06ac189178dd\n"),
            kNoChecksums);
  // An @SQ line of only SN:chr1 counts, with no length, so the GRCh37 table decides: with all
  // 25 b37 lines beside it the file is accepted.
  EXPECT_EQ(checkCramHeader("@SQ\tSN:chr1\r\n" + grch37), std::nullopt);
  // The same line without the b37 lines beside it: no checksum is left to compare.
  EXPECT_EQ(checkCramHeader("@SQ\tSN:chr1\n"), kNoChecksums);
  // The first of two lines naming a sequence wins.
  EXPECT_EQ(checkCramHeader("@SQ\tSN:chrM\tLN:1\tM5:00\n" + grch38),
            "This CRAM file was aligned to a reference genome we don't support (GRCh38 differs at "
            "chrM). " +
                kWeProcess);
  // The record type has to begin the line: with a space before it the line does not count as a
  // reference sequence.
  EXPECT_EQ(checkCramHeader(" @SQ\tSN:chr1\n"),
            "This CRAM file's header lists no reference sequences, so it can't be processed.");
}

TEST(WgsFileChecks, EndOfFileMarkers) {
  std::string cram2(
      "\x0b\x00\x00\x00\xff\xff\xff\xff\x0f\xe0\x45\x4f\x46\x00\x00\x00\x00\x01\x00\x00\x01\x00"
      "\x06\x06\x01\x00\x01\x00\x01\x00",
      30);
  std::string cram2ff = cram2;
  // Changes the last of five bytes from 0f to ff. Both spellings read as -1, as the integer test
  // below shows, so both markers have to be accepted.
  cram2ff[8] = '\xff';
  // The marker is looked for at the end of the bytes given, whatever comes before it.
  EXPECT_TRUE(hasEofMarker("cram", "x" + cram2, 2));
  EXPECT_TRUE(hasEofMarker("cram", cram2ff, 2));
  // A marker belongs to its version: that of version 2 does not finish a version 3 file, while
  // versions 3 and 4 share one.
  EXPECT_FALSE(hasEofMarker("cram", cram2, 3));
  EXPECT_TRUE(hasEofMarker("cram", kCram3Eof, 3));
  EXPECT_TRUE(hasEofMarker("cram", kCram3Eof, 4));
  // Version 1 has no marker, so any ending passes.
  EXPECT_TRUE(hasEofMarker("cram", "anything", 1));
  EXPECT_FALSE(hasEofMarker("cram", kCram3Eof.substr(1), 3));
  EXPECT_TRUE(hasEofMarker("bam", kBamEof, 0));
  EXPECT_FALSE(hasEofMarker("bam", kBamEof.substr(0, 27), 0));
  // Fewer than 5 bytes: the version is taken as 3.
  EXPECT_FALSE(fileHasEofMarker(MemoryByteSource("CRA"), "cram"));
}

TEST(WgsFileChecks, VariableLengthIntegers) {
  struct Case {
    std::string bytes;
    std::int64_t itf8;
  };
  // The leading one bits of the first byte tell how many bytes follow. For 80 80 that is one, and
  // the value is the seven low bits, 0, followed by 80, so 128. In the five-byte form only the low
  // half of the last byte counts, which is why 0f and ff both give -1.
  const Case cases[] = {
      {std::string("\x00", 1), 0},
      {"\x7f", 127},
      {"\x80\x80", 128},
      {std::string("\xc0\x40\x00", 3), 0x4000},
      {std::string("\xe0\x20\x00\x00", 4), 0x200000},
      {"\xff\xff\xff\xff\x0f", -1},
      {"\xff\xff\xff\xff\xff", -1},
  };
  for (const Case& c : cases) {
    CramByteReader reader(c.bytes);
    EXPECT_EQ(reader.itf8(), c.itf8);
    // The reader must stop exactly behind the integer, or everything read after it would be
    // shifted.
    EXPECT_EQ(reader.position(), c.bytes.size());
  }
  // Two integers in a row: 80 ff takes two bytes and gives 0xff, then a first byte of ff announces
  // eight more, which are the whole 64-bit value.
  const std::string ltf8Bytes("\x80\xff\xff\xff\x00\x00\x00\x00\x00\x00\x01", 11);
  CramByteReader ltf8(ltf8Bytes);  // reads a view: the bytes must outlive it
  EXPECT_EQ(ltf8.ltf8(), 0xff);
  EXPECT_EQ(ltf8.ltf8(), static_cast<std::int64_t>(0xff00000000000001LL));
  // The first byte asks for two more and only one is there.
  CramByteReader shortInt("\xc0\x01");
  EXPECT_THROW(shortInt.itf8(), ReadPastEnd);
  CramByteReader negative("abc");
  // A negative count must be refused as such, not turned into a huge unsigned one; 4 is just one
  // more than the three bytes there are.
  EXPECT_THROW(negative.bytes(-1), ReadPastEnd);
  EXPECT_THROW(negative.bytes(4), ReadPastEnd);
}

}  // namespace
}  // namespace ov::upload
