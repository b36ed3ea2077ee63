#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/throttled_printer.h"

namespace ov::log {
namespace {

TEST(LogTest, LoggerPrefixesTheComponentAndDebugLinesFollowTheBuildType) {
  std::vector<std::string> lines;
  ThrottledPrinter capture([&](std::string_view l) { lines.emplace_back(l); });
  ThrottledPrinter* previous = setPrinterForTesting(&capture);

  Logger log("WgsUpload");
  log.print("upload started");
  log.debug("part 3 of 7");
  debugPrint("Version gate error: timeout");
  debugOnly("Version gate error: offline");
  setPrinterForTesting(previous);

  std::vector<std::string> expected{"[WgsUpload] upload started"};
#ifndef NDEBUG
  expected.push_back("[WgsUpload] part 3 of 7");
#endif
  expected.push_back("Version gate error: timeout");
#ifndef NDEBUG
  expected.push_back("Version gate error: offline");
#endif
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace ov::log
