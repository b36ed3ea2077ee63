#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "app/l10n/language_store.h"

namespace ov::test {

// A language store in memory whose reads and writes can be made to fail.
class MemoryLanguageStore : public LanguageStore {
 public:
  std::optional<std::string> entry;
  bool failReads = false;
  bool failWrites = false;

  async::Task<std::optional<std::string>> read() override {
    if (failReads)
      throw std::runtime_error("entry of another type");
    co_return entry;
  }
  async::Task<void> write(std::string code) override {
    if (failWrites)
      throw std::runtime_error("disk full");
    entry = std::move(code);
    co_return;
  }
  async::Task<void> remove() override {
    if (failWrites)
      throw std::runtime_error("disk full");
    entry.reset();
    co_return;
  }
};

}  // namespace ov::test
