#include "platform/text/ascii_case.h"

namespace ov::text {
namespace {

std::string shifted(std::string_view text, char from, char to) {
  std::string out(text);
  for (char& c : out) {
    if (c >= from && c <= from + 25)
      c = static_cast<char>(c - from + to);
  }
  return out;
}

}  // namespace

std::string asciiUpperCase(std::string_view text) {
  return shifted(text, 'a', 'A');
}

std::string asciiLowerCase(std::string_view text) {
  return shifted(text, 'A', 'a');
}

}  // namespace ov::text
