#include "platform/desktop/atomic_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace ov::desktop {
namespace {

[[noreturn]] void fail(int error, const std::filesystem::path& file, const char* step) {
  throw std::system_error(error, std::generic_category(),
                          "Could not write " + file.string() + " (" + step + ")");
}

std::string temporaryPrefix(const std::filesystem::path& file) {
  return "." + file.filename().string() + ".tmp-";
}

// Opens a new, unused temporary file beside `file`, locked for as long as it stays open: a lock
// that can be taken means its writer is gone.
int createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = file;
    temporary.replace_filename(temporaryPrefix(file) + std::to_string(g_random_int()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX);
      return fd;
    }
    if (errno != EEXIST) {
      return -1;
    }
  }
  return -1;
}

// Removes the temporaries of `file` that a killed or crashed writer left behind. One still
// being written is locked by its writer and stays.
void removeStaleTemporaries(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  const std::string prefix = temporaryPrefix(file);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path candidate = it->path();
    if (!candidate.filename().string().starts_with(prefix)) {
      continue;
    }
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      continue;
    }
    struct stat opened {};
    struct stat named {};
    // Unlinked only while locked here and still the same file under that name.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(candidate.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev) {
      ::unlink(candidate.c_str());
    }
    ::close(fd);
  }
}

void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

namespace {

// One attempt; false when the temporary vanished before the rename (taken for stale by another
// process in the instant between its creation and its lock), so the caller tries again.
bool tryWriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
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
  // The lock is held (the file kept open) until the temporary has its final name.
  if (step == nullptr && ::rename(temporary.c_str(), file.c_str()) != 0) {
    step = "rename";
    error = errno;
  }
  if (::close(fd) != 0 && step == nullptr) {
    step = "close";
    error = errno;
  }
  if (step != nullptr) {
    ::unlink(temporary.c_str());
    if (error == ENOENT && std::string_view(step) == "rename") {
      return false;
    }
    fail(error, file, step);
  }
  syncFolder(file.parent_path().empty() ? "." : file.parent_path());
  return true;
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  removeStaleTemporaries(file);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (tryWriteFileAtomically(file, bytes)) {
      return;
    }
  }
  fail(ENOENT, file, "rename");
}

}  // namespace ov::desktop
