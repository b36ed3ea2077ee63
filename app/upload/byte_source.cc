#include "app/upload/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace ov::upload {

FileByteSource::FileByteSource(const std::string& path) : path_(path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0)
    throw std::system_error(errno, std::generic_category(), "Cannot open " + path);
}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0)
    close(fd_);
}

std::uint64_t FileByteSource::size() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0)
    throw std::system_error(errno, std::generic_category(), "Cannot read " + path_);
  return static_cast<std::uint64_t>(info.st_size);
}

std::string FileByteSource::readAt(std::uint64_t offset, std::size_t length) const {
  // No buffer larger than what the file holds past the offset.
  const std::uint64_t total = size();
  length = offset >= total
               ? 0
               : static_cast<std::size_t>(std::min<std::uint64_t>(length, total - offset));
  std::string out(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = pread(fd_, out.data() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw std::system_error(errno, std::generic_category(), "Cannot read " + path_);
    if (n == 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

std::string MemoryByteSource::readAt(std::uint64_t offset, std::size_t length) const {
  if (offset >= bytes_.size())
    return {};
  return bytes_.substr(static_cast<std::size_t>(offset), length);
}

}  // namespace ov::upload
