#pragma once

#include <cstdint>
#include <string>

namespace ov::upload {

// Random-access reads of a file (or of bytes in memory, in tests). readAt returns fewer bytes
// than asked only at the end of the data.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  virtual std::string readAt(std::uint64_t offset, std::size_t length) const = 0;
};

// A file opened read-only for the life of the object; throws std::system_error when it cannot be
// opened or read.
class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(const std::string& path);
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::uint64_t size() const override;
  std::string readAt(std::uint64_t offset, std::size_t length) const override;

 private:
  int fd_ = -1;
  std::string path_;
};

class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::string readAt(std::uint64_t offset, std::size_t length) const override;

 private:
  std::string bytes_;
};

}  // namespace ov::upload
