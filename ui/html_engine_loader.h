#pragma once

#include <filesystem>
#include <string>

#include "ui/html_engine.h"

namespace ov::ui {

struct HtmlEngineModule {
  HtmlEngineFactory factory = nullptr;  // null when the library could not be loaded
  std::string error;
};

// The web view's library: lib/liborvanta_html_view.so of the tree holding the code that calls
// this (beside liborvanta_app.so; ../lib from a program in bin/). Loaded once, never unloaded.
const HtmlEngineModule& htmlEngineModule();

// Loads from `library` instead (empty: the usual place) from the next view on.
void setHtmlEngineLibraryForTesting(std::filesystem::path library);

}  // namespace ov::ui
