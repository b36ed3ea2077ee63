#pragma once

#include <sigc++/signal.h>

#include <optional>
#include <string>

namespace ov {

// The language the user pinned the interface to (a language code), or none to follow the system.
// Listeners hear of every change at once.
class ChosenLanguage {
 public:
  const std::optional<std::string>& value() const { return value_; }
  void setValue(std::optional<std::string> code);
  sigc::signal<void()>& signal_changed() { return changed_; }

 private:
  std::optional<std::string> value_;
  sigc::signal<void()> changed_;
};

}  // namespace ov
