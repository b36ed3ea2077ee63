#pragma once

#include <stdexcept>
#include <string>

namespace ov {

// Turns report-file keys or addresses into signed download addresses and fetches them. The
// private reports bucket is never accessed with credentials of our own.
class S3DataService {
 public:
  // The storage key of a key or an address of the reports bucket; throws std::runtime_error
  // "Invalid S3 URL format: <input>" for anything else.
  static std::string keyFor(const std::string& urlOrKey);
  // The first UUID in the key, as written; throws "No custID in report key: <key>".
  static std::string custIDFor(const std::string& key);
};

}  // namespace ov
