#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ov::http {

// Cuts a byte stream into lines ended by LF, CRLF or CR, whatever the chunk boundaries (a CR at
// the end of one chunk and an LF at the start of the next end one line). Lines come without
// their terminator; finish() returns the last line when it had none.
class LineSplitter {
 public:
  std::vector<std::string> feed(std::string_view chunk);
  std::vector<std::string> finish();

 private:
  std::string partial_;
  bool afterCr_ = false;
};

}  // namespace ov::http
