#include "platform/text/utf16.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace ov::text {
namespace {

// Calls visit(byteStart, byteEnd, units) for each character; stops when visit returns false.
template <typename Visit>
void eachCharacter(std::string_view utf8, Visit visit) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    const std::size_t units = c >= 0 ? U16_LENGTH(c) : 1;
    if (!visit(static_cast<std::size_t>(start), static_cast<std::size_t>(i), units))
      return;
  }
}

[[noreturn]] void pastEnd(std::size_t offset, std::size_t size, const char* unit) {
  throw std::out_of_range("offset " + std::to_string(offset) + " past the end of a text of " +
                          std::to_string(size) + " " + unit);
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
  std::size_t total = 0;
  eachCharacter(utf8, [&](std::size_t, std::size_t, std::size_t units) {
    total += units;
    return true;
  });
  return total;
}

std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset) {
  if (byteOffset > utf8.size())
    pastEnd(byteOffset, utf8.size(), "bytes");
  std::size_t total = 0;
  eachCharacter(utf8, [&](std::size_t, std::size_t end, std::size_t units) {
    if (end > byteOffset)
      return false;
    total += units;
    return true;
  });
  return total;
}

std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset) {
  std::size_t units = 0;
  std::optional<std::size_t> result;
  eachCharacter(utf8, [&](std::size_t start, std::size_t, std::size_t size) {
    if (units + size > utf16Offset) {
      result = start;
      return false;
    }
    units += size;
    return true;
  });
  if (result)
    return *result;
  if (units != utf16Offset)
    pastEnd(utf16Offset, units, "UTF-16 units");
  return utf8.size();
}

int compareUtf16(std::string_view a, std::string_view b) {
  const auto* sa = reinterpret_cast<const uint8_t*>(a.data());
  const auto* sb = reinterpret_cast<const uint8_t*>(b.data());
  const auto la = static_cast<int32_t>(a.size());
  const auto lb = static_cast<int32_t>(b.size());
  int32_t i = 0;
  int32_t j = 0;
  // The pending second unit of a surrogate pair, or 0.
  UChar pendingA = 0;
  UChar pendingB = 0;
  const auto nextUnit = [](const uint8_t* s, int32_t& at, int32_t length, UChar& pending) {
    if (pending != 0) {
      const UChar unit = pending;
      pending = 0;
      return unit;
    }
    UChar32 c = 0;
    U8_NEXT(s, at, length, c);
    if (c < 0)
      return static_cast<UChar>(0xFFFD);
    if (U_IS_SUPPLEMENTARY(c)) {
      pending = U16_TRAIL(c);
      return static_cast<UChar>(U16_LEAD(c));
    }
    return static_cast<UChar>(c);
  };
  while ((i < la || pendingA != 0) && (j < lb || pendingB != 0)) {
    const UChar ua = nextUnit(sa, i, la, pendingA);
    const UChar ub = nextUnit(sb, j, lb, pendingB);
    if (ua != ub)
      return ua < ub ? -1 : 1;
  }
  const bool restA = i < la || pendingA != 0;
  const bool restB = j < lb || pendingB != 0;
  return restA == restB ? 0 : (restA ? 1 : -1);
}

}  // namespace ov::text
