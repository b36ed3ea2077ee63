/*
 * Answers report file requests from memory, so loading code can be tested without storage. Each
 * request is recorded first, then waits if downloads are held, then throws the preset exception or
 * failure text, and only after that looks up its key. A held or failing request therefore still
 * counts as asked.
 */
#pragma once

#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/pgx_wizard/pgx_file_source.h"
#include "platform/async/completer.h"
#include "tests/support/test_paths.h"

namespace ov::testing {

// Report files from memory: a body per key (any other key answers 404), what was asked, and an
// optional hold that keeps every download waiting until released.
class FakePgxFiles : public PgxFileSource {
 public:
  std::map<std::string, http::Response> files;
  std::vector<std::string> asked;
  // Thrown instead of answering, when set.
  std::optional<std::string> failure;
  // Thrown as it is instead of answering, when set.
  std::exception_ptr error;

  void put(const std::string& key, std::string body) {
    files[key] = http::Response{200, "OK", {}, std::move(body)};
  }
  void putStatus(const std::string& key, int status, std::string reason) {
    files[key] = http::Response{status, std::move(reason), {}, ""};
  }
  int count(const std::string& key) const {
    int n = 0;
    for (const std::string& k : asked)
      n += k == key ? 1 : 0;
    return n;
  }
  // The new completer lets a hold follow an earlier release. Only requests that start after this
  // call wait.
  void hold() {
    gate_ = async::Completer<bool>();
    held_ = true;
  }
  // Clearing the flag first lets requests made by resumed code pass straight through.
  void release() {
    held_ = false;
    gate_.complete(true);
  }

  // The key is taken by value, so it stays valid in the coroutine while the request waits.
  async::Task<http::Response> getResponse(std::string key, std::string custID) override {
    asked.push_back(key);
    lastCustID = custID;
    if (held_) {
      auto waiting = gate_.wait();
      co_await waiting;
    }
    if (error)
      std::rethrow_exception(error);
    if (failure)
      throw std::runtime_error(*failure);
    // The lookup follows the wait, so a body put during a hold is the one served.
    const auto found = files.find(key);
    if (found == files.end())
      co_return http::Response{404, "Not Found", {}, ""};
    co_return found->second;
  }

  std::string lastCustID;

 private:
  bool held_ = false;
  async::Completer<bool> gate_;
};

inline std::string pgxFixture(const std::string& name) {
  // Binary mode keeps the fixture's line endings as they are on disk.
  std::ifstream in(sourceDir() / "tests" / "fixtures" / "pgx" / name, std::ios::binary);
  if (!in)
    throw std::runtime_error("missing fixture " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string pgxKey(const std::string& custID) {
  return "reports/" + custID + "/pgx/pgx_data.csv";
}
inline std::string hlaKey(const std::string& custID) {
  return "reports/" + custID + "/pgx/hla_allergy_associations.csv";
}

}  // namespace ov::testing
