#include "ui/sort_key.h"

#include <glib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ov::ui {

std::string textSortKey(std::string_view text) {
  gchar* folded = g_utf8_casefold(text.data(), static_cast<gssize>(text.size()));
  gchar* key = g_utf8_collate_key(folded, -1);
  std::string out(key);
  g_free(key);
  g_free(folded);
  return out;
}

std::string numberSortKey(double value) {
  if (std::isnan(value))
    return "~";
  if (value == 0)
    value = 0;  // -0 sorts with 0
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Flip so that unsigned order is numeric order: all bits of negatives, the sign of positives.
  bits = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(bits));
  return out;
}

}  // namespace ov::ui
