#include "platform/http/headers.h"

#include <glib.h>

namespace ov::http {

namespace {
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

void Headers::set(std::string_view name, std::string_view value) {
  std::erase_if(fields_, [&](const Field& f) { return sameName(f.first, name); });
  add(name, value);
}

void Headers::add(std::string_view name, std::string_view value) {
  fields_.emplace_back(std::string(name), std::string(value));
}

std::optional<std::string> Headers::get(std::string_view name) const {
  for (const Field& f : fields_) {
    if (sameName(f.first, name))
      return f.second;
  }
  return std::nullopt;
}

}  // namespace ov::http
