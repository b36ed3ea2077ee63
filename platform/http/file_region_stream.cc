#include "platform/http/file_region_stream.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace ov::http {

namespace {

struct OvFileRegionStream {
  GInputStream parent;
  int fd;
  std::uint64_t next;  // file offset of the next byte to load
  std::uint64_t end;
  std::vector<char>* chunk;
  std::size_t chunkPos;
  std::shared_ptr<ChunkObserver>* observer;
};

struct OvFileRegionStreamClass {
  GInputStreamClass parent;
};

GType ov_file_region_stream_get_type();
G_DEFINE_TYPE(OvFileRegionStream, ov_file_region_stream, G_TYPE_INPUT_STREAM)

OvFileRegionStream* asRegion(gpointer p) {
  return G_TYPE_CHECK_INSTANCE_CAST(p, ov_file_region_stream_get_type(), OvFileRegionStream);
}

// Loads the next chunk when the current one is used up. Reader thread or sync read.
bool fillChunk(OvFileRegionStream* s, GError** error) {
  if (s->chunkPos < s->chunk->size() || s->next >= s->end)
    return true;
  std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(kUploadChunkBytes, s->end - s->next));
  s->chunk->resize(want);
  s->chunkPos = 0;
  std::size_t got = 0;
  while (got < want) {
    ssize_t n = pread(s->fd, s->chunk->data() + got, want - got, static_cast<off_t>(s->next + got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      int code = n < 0 ? errno : 0;
      s->chunk->clear();
      g_set_error(error, G_IO_ERROR, n < 0 ? g_io_error_from_errno(code) : G_IO_ERROR_PARTIAL_INPUT,
                  "Upload file %s", n < 0 ? g_strerror(code) : "ended before the announced length");
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  s->next += want;
  if (*s->observer)
    (*s->observer)->onChunk(s->chunk->data(), want);
  return true;
}

gssize takeFromChunk(OvFileRegionStream* s, void* buffer, gsize count) {
  std::size_t n = std::min<std::size_t>(count, s->chunk->size() - s->chunkPos);
  std::memcpy(buffer, s->chunk->data() + s->chunkPos, n);
  s->chunkPos += n;
  return static_cast<gssize>(n);
}

gssize regionRead(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
  OvFileRegionStream* s = asRegion(stream);
  if (!fillChunk(s, error))
    return -1;
  return takeFromChunk(s, buffer, count);
}

struct ReadOp {
  void* buffer;
  gsize count;
};

// The readers of every region stream: their own threads, so that their lower priority touches
// nothing else. Reading and the observer's hashing of a chunk take CPU time; at a lower priority
// they never keep the main loop, which sends what they read, from a CPU.
constexpr int kReaderThreads = 4;
constexpr int kReaderNiceness = 10;

void readChunk(gpointer data, gpointer) {
  // Relative, so a program already started at a lower priority stays below it.
  static thread_local const int niceness = nice(kReaderNiceness);
  (void)niceness;
  GTask* task = G_TASK(data);
  OvFileRegionStream* s = asRegion(g_task_get_source_object(task));
  auto* op = static_cast<ReadOp*>(g_task_get_task_data(task));
  GError* error = nullptr;
  if (fillChunk(s, &error))
    g_task_return_int(task, takeFromChunk(s, op->buffer, op->count));
  else
    g_task_return_error(task, error);
  g_object_unref(task);
}

GThreadPool* readers() {
  static GThreadPool* const pool =
      g_thread_pool_new(&readChunk, nullptr, kReaderThreads, TRUE, nullptr);
  return pool;
}

void regionReadAsync(GInputStream* stream, void* buffer, gsize count, int priority,
                     GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
  OvFileRegionStream* s = asRegion(stream);
  GTask* task = g_task_new(stream, cancellable, callback, data);
  g_task_set_priority(task, priority);
  if (g_task_return_error_if_cancelled(task)) {
    g_object_unref(task);
    return;
  }
  if (s->chunkPos < s->chunk->size() || s->next >= s->end) {
    // Served from memory: no thread hop for the many small reads of one chunk.
    g_task_return_int(task, takeFromChunk(s, buffer, count));
  } else {
    g_task_set_task_data(task, new ReadOp{buffer, count},
                         [](gpointer p) { delete static_cast<ReadOp*>(p); });
    // The pool's reader owns this reference and drops it once it returned the result.
    g_thread_pool_push(readers(), task, nullptr);
    return;
  }
  g_object_unref(task);
}

gssize regionReadFinish(GInputStream*, GAsyncResult* result, GError** error) {
  return g_task_propagate_int(G_TASK(result), error);
}

gboolean regionClose(GInputStream* stream, GCancellable*, GError**) {
  OvFileRegionStream* s = asRegion(stream);
  if (s->fd >= 0)
    close(s->fd);
  s->fd = -1;
  return TRUE;
}

void regionFinalize(GObject* object) {
  OvFileRegionStream* s = asRegion(object);
  if (s->fd >= 0)
    close(s->fd);
  delete s->chunk;
  delete s->observer;
  G_OBJECT_CLASS(ov_file_region_stream_parent_class)->finalize(object);
}

void ov_file_region_stream_class_init(OvFileRegionStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = regionFinalize;
  GInputStreamClass* input = G_INPUT_STREAM_CLASS(klass);
  input->read_fn = regionRead;
  input->read_async = regionReadAsync;
  input->read_finish = regionReadFinish;
  input->close_fn = regionClose;
}

void ov_file_region_stream_init(OvFileRegionStream* s) {
  s->fd = -1;
  s->next = 0;
  s->end = 0;
  s->chunk = new std::vector<char>();
  s->chunkPos = 0;
  s->observer = new std::shared_ptr<ChunkObserver>();
}

}  // namespace

GInputStream* fileRegionStreamNew(const std::string& path, std::uint64_t offset,
                                  std::uint64_t length, GError** error,
                                  std::shared_ptr<ChunkObserver> observer) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int code = errno;
    g_set_error(error, G_IO_ERROR, g_io_error_from_errno(code), "Cannot open upload file: %s",
                g_strerror(code));
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < offset + length ||
      offset + length < offset) {
    close(fd);
    g_set_error(error, G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT,
                "Upload range lies beyond the end of the file");
    return nullptr;
  }
  auto* s = asRegion(g_object_new(ov_file_region_stream_get_type(), nullptr));
  s->fd = fd;
  s->next = offset;
  s->end = offset + length;
  *s->observer = std::move(observer);
  return G_INPUT_STREAM(s);
}

}  // namespace ov::http
