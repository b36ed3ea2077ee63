#include "platform/desktop/atomic_file.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace ov::desktop {
namespace {

[[noreturn]] void fail(int error, const std::filesystem::path& file, const char* step) {
  throw std::system_error(error, std::generic_category(),
                          "Could not write " + file.string() + " (" + step + ")");
}

// Opens a new, unused temporary file beside `file`.
int createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = file;
    temporary.replace_filename("." + file.filename().string() + ".tmp-" +
                               std::to_string(g_random_int()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  return -1;
}

void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temporary;
  const int fd = createTemporary(file, temporary);
  if (fd < 0) {
    fail(errno, file, "create");
  }
  const char* step = nullptr;
  int error = 0;
  for (std::size_t written = 0; written < bytes.size() && step == nullptr;) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      step = "write";
      error = n < 0 ? errno : EIO;
    } else {
      written += static_cast<std::size_t>(n);
    }
  }
  if (step == nullptr && ::fsync(fd) != 0) {
    step = "flush";
    error = errno;
  }
  if (::close(fd) != 0 && step == nullptr) {
    step = "close";
    error = errno;
  }
  if (step == nullptr && ::rename(temporary.c_str(), file.c_str()) != 0) {
    step = "rename";
    error = errno;
  }
  if (step != nullptr) {
    ::unlink(temporary.c_str());
    fail(error, file, step);
  }
  syncFolder(file.parent_path().empty() ? "." : file.parent_path());
}

}  // namespace ov::desktop
