#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ov::gallery {

// One picture of the gallery, or why a screen has none.
struct Shot {
  std::string screen;  // file-name stem of the screen
  std::string title;   // what a person calls it
  std::string theme;   // "light" or "dark"
  std::string language;
  int width = 0;     // 0 when no picture was taken
  std::string file;  // the PNG's name in the folder; empty when not captured
  std::string why;   // why there is no picture, or what is wrong with it
};

// The walk's record in the gallery folder: one manifest per theme and language, appended to as
// the walk goes, so an interrupted walk keeps what it took.
void appendToManifest(const std::filesystem::path& folder, const Shot& shot);
std::vector<Shot> readManifests(const std::filesystem::path& folder);
// index.html of the folder: every screen with its pictures and the lines saying why one is missing.
void writeIndex(const std::filesystem::path& folder);

}  // namespace ov::gallery
