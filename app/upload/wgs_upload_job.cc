#include "app/upload/wgs_upload_job.h"

#include <stdexcept>

namespace ov::upload {

namespace {

const json::Json& field(const json::Json& value, const char* key) {
  if (!value.is_object() || !value.contains(key))
    throw std::invalid_argument(std::string("missing ") + key);
  return value.at(key);
}

std::string text(const json::Json& value, const char* key) {
  const json::Json& v = field(value, key);
  if (!v.is_string())
    throw std::invalid_argument(std::string(key) + " is not text");
  return v.get<std::string>();
}

std::int64_t integer(const json::Json& value, const char* key) {
  const json::Json& v = field(value, key);
  if (!v.is_number_integer())
    throw std::invalid_argument(std::string(key) + " is not an integer");
  return v.get<std::int64_t>();
}

}  // namespace

std::int64_t WgsUploadJob::storedBytes() const {
  std::int64_t sum = 0;
  for (const auto& [n, etag] : etags)
    sum += partLength(n);
  return sum;
}

json::Json WgsUploadJob::toJson() const {
  json::Json tags = json::Json::object();
  for (const auto& [n, etag] : etags)
    tags[std::to_string(n)] = etag;
  return {{"custID", custID},       {"path", path},
          {"fileName", fileName},   {"format", format},
          {"sizeBytes", sizeBytes}, {"mtimeMs", mtimeMs},
          {"partSize", partSize},   {"totalParts", totalParts},
          {"etags", tags}};
}

WgsUploadJob WgsUploadJob::fromJson(const json::Json& value) {
  WgsUploadJob job;
  job.custID = text(value, "custID");
  job.path = text(value, "path");
  job.fileName = text(value, "fileName");
  job.format = text(value, "format");
  job.sizeBytes = integer(value, "sizeBytes");
  job.mtimeMs = integer(value, "mtimeMs");
  job.partSize = integer(value, "partSize");
  job.totalParts = integer(value, "totalParts");
  if (std::optional<std::string> problem =
          checkUploadPlan(job.sizeBytes, job.partSize, job.totalParts))
    throw std::invalid_argument(*problem);
  const json::Json& tags = field(value, "etags");
  if (!tags.is_object())
    throw std::invalid_argument("etags is not an object");
  for (const auto& [key, etag] : tags.items()) {
    std::size_t used = 0;
    std::int64_t n = std::stoll(key, &used);
    if (used != key.size() || n < 1 || n > job.totalParts)
      throw std::invalid_argument("bad part number " + key);
    if (!etag.is_string())
      throw std::invalid_argument("ETag of part " + key + " is not text");
    job.etags[n] = etag.get<std::string>();
  }
  return job;
}

std::optional<std::string> checkUploadPlan(std::int64_t sizeBytes, std::int64_t partSize,
                                           std::int64_t totalParts) {
  bool fits = sizeBytes >= 1 && partSize >= 1 && totalParts >= 1 && totalParts <= kMaxUploadParts;
  if (fits) {
    // Every part, the last included, holds 1..partSize bytes.
    __int128 before = static_cast<__int128>(partSize) * (totalParts - 1);
    __int128 all = static_cast<__int128>(partSize) * totalParts;
    fits = before < sizeBytes && all >= sizeBytes;
  }
  if (fits)
    return std::nullopt;
  return "part size " + std::to_string(partSize) + " and " + std::to_string(totalParts) +
         " parts do not fit a file of " + std::to_string(sizeBytes) + " bytes";
}

}  // namespace ov::upload
