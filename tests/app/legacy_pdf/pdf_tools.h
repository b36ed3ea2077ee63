#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/json/json.h"
#include "tests/support/legacy_sample.h"

namespace ov::pdf_tools {

// Output of a shell command, stderr included.
inline std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), n);
  const int rc = pclose(pipe);
  if (status != nullptr)
    *status = rc;
  return out;
}

using test::sampleJson;

// Lines of pdftotext's output for one page, blank ones dropped.
inline std::vector<std::string> pageLines(const std::filesystem::path& file, int page) {
  const std::string text = run("pdftotext -layout -f " + std::to_string(page) + " -l " +
                               std::to_string(page) + " '" + file.string() + "' -");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    const auto first = line.find_first_not_of(" \f");
    if (first != std::string::npos)
      lines.push_back(line.substr(first));
    start = end + 1;
  }
  return lines;
}

// The URI of every link annotation of the file, in file order (cairo writes annotations as plain
// objects).
inline std::vector<std::string> linkUris(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> uris;
  const std::string key = "/URI (";
  for (auto at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    std::string uri;
    for (std::size_t i = at + key.size(); i < bytes.size() && bytes[i] != ')'; ++i) {
      if (bytes[i] == '\\' && i + 1 < bytes.size())
        ++i;
      uri += bytes[i];
    }
    uris.push_back(uri);
  }
  return uris;
}

// A link annotation: its page (from 1), the page's MediaBox and the link's areas (its QuadPoints'
// boxes, else its Rect), in PDF points from the page's top-left corner.
struct LinkAnnotation {
  int page = 0;
  std::string uri;
  std::array<double, 4> mediaBox{};  // x0, y0, x1, y1 as in the file
  struct Area {
    double x0 = 0, top = 0, x1 = 0, bottom = 0;
  };
  std::vector<Area> areas;
  // Every area inside the MediaBox.
  bool onPage() const {
    const double height = mediaBox[3] - mediaBox[1];
    for (const Area& a : areas) {
      if (a.x0 < mediaBox[0] - 0.5 || a.x1 > mediaBox[2] + 0.5 || a.top < -0.5 ||
          a.bottom > height + 0.5)
        return false;
    }
    return !areas.empty();
  }
};

// Every link annotation of the file, page by page, read from qpdf's JSON.
inline std::vector<LinkAnnotation> linkAnnotations(const std::filesystem::path& file) {
  using json::Json;
  const Json doc = Json::parse(run("{ qpdf --json=1 --json-key=pages --json-key=objects '" +
                                   file.string() + "' 2>/dev/null; }"));
  const Json& objects = doc["objects"];
  auto resolve = [&](const Json& value) -> const Json& {
    return value.is_string() && objects.contains(value.get<std::string>())
               ? objects[value.get<std::string>()]
               : value;
  };
  auto text = [](const Json& value) {
    std::string s = value.is_string() ? value.get<std::string>() : "";
    return s.rfind("u:", 0) == 0 ? s.substr(2) : s;
  };
  std::vector<LinkAnnotation> links;
  for (const Json& page : doc["pages"]) {
    const Json& dict = resolve(page["object"]);
    const Json& box = resolve(dict["/MediaBox"]);
    const Json annots = dict.contains("/Annots") ? resolve(dict["/Annots"]) : Json::array();
    for (const Json& ref : annots) {
      const Json& annot = resolve(ref);
      if (!annot.contains("/Subtype") || annot["/Subtype"] != "/Link")
        continue;
      LinkAnnotation link;
      link.page = page["pageposfrom1"].get<int>();
      for (std::size_t i = 0; i < 4; ++i)
        link.mediaBox[i] = resolve(box[i]).get<double>();
      const double top = link.mediaBox[3];
      if (annot.contains("/A"))
        link.uri = text(resolve(annot["/A"])["/URI"]);
      const Json& quads = annot.contains("/QuadPoints") ? resolve(annot["/QuadPoints"]) : Json();
      if (quads.is_array() && quads.size() >= 8) {
        for (std::size_t q = 0; q + 7 < quads.size(); q += 8) {
          double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
          for (std::size_t k = 0; k < 8; k += 2) {
            x0 = std::min(x0, quads[q + k].get<double>());
            x1 = std::max(x1, quads[q + k].get<double>());
            y0 = std::min(y0, quads[q + k + 1].get<double>());
            y1 = std::max(y1, quads[q + k + 1].get<double>());
          }
          link.areas.push_back({x0, top - y1, x1, top - y0});
        }
      } else {
        const Json& r = resolve(annot["/Rect"]);
        const double x0 = r[0].get<double>(), y0 = r[1].get<double>();
        const double x1 = r[2].get<double>(), y1 = r[3].get<double>();
        link.areas.push_back(
            {std::min(x0, x1), top - std::max(y0, y1), std::max(x0, x1), top - std::min(y0, y1)});
      }
      links.push_back(std::move(link));
    }
  }
  return links;
}

// A word pdftotext reads, with its box in points from the page's top-left corner.
struct Word {
  int page = 0;
  double x0 = 0, top = 0, x1 = 0, bottom = 0;
  std::string text;
};

// Every word of the file with its box (pdftotext -bbox).
inline std::vector<Word> words(const std::filesystem::path& file) {
  const std::string html = run("{ pdftotext -bbox '" + file.string() + "' - 2>/dev/null; }");
  std::vector<Word> out;
  int page = 0;
  auto number = [&](std::size_t from, const char* key) {
    const auto at = html.find(key, from);
    return at == std::string::npos ? 0.0
                                   : std::strtod(html.c_str() + at + std::strlen(key), nullptr);
  };
  for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
    if (html.compare(at, 6, "<page ") == 0) {
      ++page;
    } else if (html.compare(at, 6, "<word ") == 0) {
      const auto open = html.find('>', at);
      const auto close = html.find("</word>", open);
      if (open == std::string::npos || close == std::string::npos)
        break;
      out.push_back({page, number(at, "xMin=\""), number(at, "yMin=\""), number(at, "xMax=\""),
                     number(at, "yMax=\""), html.substr(open + 1, close - open - 1)});
      at = close;
    }
  }
  return out;
}

inline int pageCount(const std::string& pdfinfo) {
  const auto at = pdfinfo.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(pdfinfo.c_str() + at + 6);
}

}  // namespace ov::pdf_tools
