#include "platform/http/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::http {
namespace {

struct Case {
  std::vector<std::string> chunks;
  std::vector<std::string> lines;
};

std::vector<std::string> split(const std::vector<std::string>& chunks) {
  LineSplitter splitter;
  std::vector<std::string> out;
  for (const std::string& c : chunks) {
    for (std::string& l : splitter.feed(c))
      out.push_back(std::move(l));
  }
  for (std::string& l : splitter.finish())
    out.push_back(std::move(l));
  return out;
}

TEST(LineSplitterTest, EveryTerminatorAndChunkBoundary) {
  const Case cases[] = {
      {{"a\nb\r\nc\rd"}, {"a", "b", "c", "d"}},
      {{"a\n"}, {"a"}},
      {{"a\n\nb\n"}, {"a", "", "b"}},
      {{"a\r", "\nb"}, {"a", "b"}},  // CRLF split across chunks
      {{"a\r", "b"}, {"a", "b"}},    // lone CR at a chunk's end
      {{"a\r", "\r\n"}, {"a", ""}},  // CR, then CRLF
      {{"al", "pha", "\r", "", "\n", "beta"}, {"alpha", "beta"}},
      {{"x\r\r\n"}, {"x", ""}},
      {{""}, {}},
      {{"no terminator"}, {"no terminator"}},
      {{"\xc3", "\xa9t\xc3\xa9\n"}, {"\xc3\xa9t\xc3\xa9"}},  // a character split across chunks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split(c.chunks), c.lines) << ::testing::PrintToString(c.chunks);
  }
}

}  // namespace
}  // namespace ov::http
