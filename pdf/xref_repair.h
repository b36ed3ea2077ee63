#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace ov::pdf {

// cairo 1.16 lists, for a document with link annotations, one object in the cross-reference table
// that it never writes; readers then call the file damaged. This watches the file as it is
// written and gives an incremental update that defines every such object as null.
class XrefRepair {
 public:
  void observe(const char* data, std::size_t length);
  // What to append to the file seen so far; empty when it is sound or cannot be read.
  std::string update() const;

 private:
  enum class Phase { idle, digits, suffix };

  std::uint64_t offset_ = 0;
  bool lineStart_ = true;
  char last_ = '\n';
  Phase phase_ = Phase::idle;
  std::uint64_t number_ = 0;
  std::uint64_t start_ = 0;
  std::size_t matched_ = 0;
  // Object number -> offset of its "N 0 obj" header.
  std::map<std::uint64_t, std::uint64_t> objects_;
  // The file from its last "xref" line on.
  std::string tail_;
  bool capturing_ = false;
  std::size_t xrefMatched_ = 0;
};

}  // namespace ov::pdf
