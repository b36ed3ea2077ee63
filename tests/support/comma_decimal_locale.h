#pragma once

#include <clocale>
#include <string>

namespace ov::testing {

// The C library's locale set to German for the life of the object, as GTK sets it from the
// environment (LANG=de_DE.UTF-8): strtod, printf and friends then read and write "0,5".
// scripts/setup installs the locale, so only a machine without it skips:
//   CommaDecimalLocale german;
//   if (!german.active()) GTEST_SKIP() << CommaDecimalLocale::kMissing;
class CommaDecimalLocale {
 public:
  static constexpr const char* kMissing = "the de_DE.UTF-8 locale is not installed";

  CommaDecimalLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    previous_ = current != nullptr ? current : "C";
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
              std::string(std::localeconv()->decimal_point) == ",";
  }
  ~CommaDecimalLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace ov::testing
