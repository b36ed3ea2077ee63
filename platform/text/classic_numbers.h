#pragma once

#include <locale.h>

namespace ov::text {

// While the object lives, the C library of this thread reads and writes numbers with "." as the
// decimal point (strtod, printf), whatever LC_NUMERIC the process has; other threads keep theirs.
// For libraries that print or parse their own data through the C library: cairo 1.16 reads the
// rectangles of PDF links with strtod when it finishes the file.
class ClassicNumbers {
 public:
  ClassicNumbers();
  ~ClassicNumbers();
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  locale_t previous_ = nullptr;
  locale_t classic_ = nullptr;
};

}  // namespace ov::text
