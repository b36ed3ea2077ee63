#pragma once

#include <string>
#include <string_view>

namespace ov::http {

// The charset parameter of a Content-Type value, lower-cased and unquoted; "" when absent.
std::string charsetOf(std::string_view contentType);
// `bytes` in `charset` ("" = UTF-8) as UTF-8. UTF-8, US-ASCII and Latin-1 (ISO-8859-1 and its
// aliases) are understood; invalid bytes or another charset throw HttpError(Decode).
std::string decodeText(std::string_view bytes, std::string_view charset);

}  // namespace ov::http
