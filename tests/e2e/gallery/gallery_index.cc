#include "tests/e2e/gallery/gallery_index.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace ov::gallery {

namespace {

std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
  return text;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Light before dark, English before the other languages: the first run named gives the titles.
int lookOrder(const std::filesystem::path& manifest) {
  const std::string name = manifest.filename().string();
  return (name.find("-dark-") != std::string::npos ? 2 : 0) + (name.ends_with("-en.tsv") ? 0 : 1);
}

}  // namespace

void appendToManifest(const std::filesystem::path& folder, const Shot& shot) {
  std::ofstream out(folder / ("manifest-" + shot.theme + "-" + shot.language + ".tsv"),
                    std::ios::app);
  out << oneLine(shot.screen) << '\t' << oneLine(shot.title) << '\t' << shot.theme << '\t'
      << shot.language << '\t' << shot.width << '\t' << oneLine(shot.file) << '\t'
      << oneLine(shot.why) << '\n';
}

std::vector<Shot> readManifests(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> manifests;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("manifest-") && name.ends_with(".tsv"))
      manifests.push_back(entry.path());
  }
  std::sort(manifests.begin(), manifests.end(), [](const auto& a, const auto& b) {
    return std::pair(lookOrder(a), a) < std::pair(lookOrder(b), b);
  });
  std::vector<Shot> shots;
  for (const auto& manifest : manifests) {
    std::ifstream in(manifest);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      std::istringstream parts(line);
      for (std::string field; std::getline(parts, field, '\t');)
        fields.push_back(field);
      fields.resize(7);
      Shot shot{fields[0], fields[1], fields[2], fields[3], 0, fields[5], fields[6]};
      std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), shot.width);
      shots.push_back(shot);
    }
  }
  return shots;
}

void writeIndex(const std::filesystem::path& folder) {
  const std::vector<Shot> shots = readManifests(folder);
  std::vector<std::string> order;
  std::map<std::string, std::vector<const Shot*>> byScreen;
  for (const Shot& shot : shots) {
    if (!byScreen.contains(shot.screen))
      order.push_back(shot.screen);
    byScreen[shot.screen].push_back(&shot);
  }
  int pictures = 0;
  int missing = 0;
  std::ostringstream body;
  for (const std::string& screen : order) {
    const auto& list = byScreen[screen];
    body << "<section id=\"" << escaped(screen) << "\"><h2>" << escaped(list.front()->title)
         << " <small>" << escaped(screen) << "</small></h2>\n<div class=\"row\">";
    for (const Shot* shot : list) {
      if (shot->file.empty())
        continue;
      ++pictures;
      const std::string caption = shot->title + " · " + shot->theme + " · " + shot->language +
                                  " · " + std::to_string(shot->width) + " px";
      body << "<figure><a href=\"" << escaped(shot->file) << "\"><img src=\"" << escaped(shot->file)
           << "\" alt=\"" << escaped(caption) << "\" loading=\"lazy\"></a><figcaption>"
           << escaped(caption)
           << (shot->why.empty() ? ""
                                 : "<br><span class=\"missing\">" + escaped(shot->why) + "</span>")
           << "</figcaption></figure>";
    }
    body << "</div>\n";
    for (const Shot* shot : list) {
      if (!shot->file.empty())
        continue;
      ++missing;
      body << "<p class=\"missing\">Not captured (" << escaped(shot->theme) << ", "
           << escaped(shot->language)
           << (shot->width > 0 ? ", " + std::to_string(shot->width) + " px" : std::string())
           << "): " << escaped(shot->why) << "</p>\n";
    }
    body << "</section>\n";
  }
  std::ofstream out(folder / "index.html");
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<title>Orvanta screens</title><style>"
         "body{font-family:sans-serif;margin:1em 2em}figure{display:inline-block;margin:0 1em 1em "
         "0;"
         "vertical-align:top}img{width:320px;border:1px solid #888}figcaption{font-size:small}"
         ".missing{color:#a00}small{color:#555;font-weight:normal}"
         "</style></head><body>\n<h1>Orvanta screens</h1>\n<p>"
      << "Screens: " << order.size() << " · pictures: " << pictures
      << " · not captured: " << missing << "</p>\n<ul>";
  for (const std::string& screen : order)
    out << "<li><a href=\"#" << escaped(screen) << "\">" << escaped(byScreen[screen].front()->title)
        << "</a></li>";
  out << "</ul>\n" << body.str() << "</body></html>\n";
}

}  // namespace ov::gallery
