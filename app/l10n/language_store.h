#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace ov {

// Where the language choice survives restarts: the preferences entry "appLanguage".
class LanguageStore {
 public:
  virtual ~LanguageStore() = default;
  // The stored text, or none when there is no entry; throws when the store cannot be read or
  // the entry is not a text.
  virtual async::Task<std::optional<std::string>> read() = 0;
  virtual async::Task<void> write(std::string code) = 0;
  virtual async::Task<void> remove() = 0;
};

}  // namespace ov
