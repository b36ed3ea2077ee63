#include "ui/css_parse.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "platform/log/log.h"

namespace ov::ui {

namespace {

const log::Logger kLog("Css");

std::vector<std::string>& failures() {
  static std::vector<std::string> recorded;
  return recorded;
}

std::string recordFailure(const std::string& css, const std::string& reason) {
  std::string line = "\"" + css + "\" does not parse: " + reason;
  std::replace(line.begin(), line.end(), '\n', ' ');
  kLog.print(line);
  failures().push_back(line);
  if (const char* file = std::getenv("ORVANTA_CSS_FAILURES"); file != nullptr && *file != '\0')
    std::ofstream(file, std::ios::app) << line << "\n";
  return line;
}

}  // namespace

Glib::RefPtr<Gtk::CssProvider> parseCss(const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_data(css);
  } catch (const Glib::Error& error) {
    throw std::invalid_argument("CSS " + recordFailure(css, error.what().raw()));
  }
  return provider;
}

bool reloadCss(GtkCssProvider* provider, const std::string& css) noexcept {
  try {
    GError* error = nullptr;
    if (gtk_css_provider_load_from_data(provider, css.c_str(), -1, &error))
      return true;
    recordFailure(css, error != nullptr ? error->message : "");
    g_clear_error(&error);
  } catch (...) {  // a failing log or file write leaves the old style in place
  }
  return false;
}

std::string widgetStyleSheet(const std::string& declarations, ThemeVariant variant) {
  return "* {" + cssForVariant(declarations, variant) + "}";
}

std::vector<std::string> takeCssFailures() {
  return std::exchange(failures(), {});
}

}  // namespace ov::ui
