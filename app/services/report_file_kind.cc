/*
 * Picks a general phrase from the lower-cased file type after the last dot, and falls back to
 * "report file" when the type is missing or not listed.
 */
#include "app/services/report_file_kind.h"

#include "platform/text/lower_case_map.h"

namespace ov {

std::string reportFileKind(std::string_view urlOrKey) {
  const std::string_view path = urlOrKey.substr(0, urlOrKey.find_first_of("?#"));
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder or host: "v1.2/summary" has no file type.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "report file";
  const std::string type = text::toLowerCase(path.substr(dot + 1));
  if (type == "pdf")
    return "PDF report";
  if (type == "json")
    return "report data";
  if (type == "csv" || type == "tsv" || type == "xlsx")
    return "report table";
  if (type == "txt" || type == "md" || type == "html")
    return "report text";
  if (type == "zip" || type == "gz" || type == "vcf")
    return "genome data file";
  return "report file";
}

}  // namespace ov
