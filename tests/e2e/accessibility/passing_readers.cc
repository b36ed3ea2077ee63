#include "tests/e2e/accessibility/passing_readers.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/support/wait_note.h"
#include "tests/support/test_paths.h"

namespace ov::testing {

using namespace std::chrono_literals;

const ReaderView::Node* ReaderView::find(const std::string& role, const std::string& prefix) const {
  for (const Node& node : nodes) {
    if ((role.empty() || node.role == role) && node.name.starts_with(prefix))
      return &node;
  }
  return nullptr;
}

const ReaderView::Node* ReaderView::focused() const {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->focused)
      return &*it;
  }
  return nullptr;
}

std::string ReaderView::describe() const {
  std::string out;
  for (const Node& node : nodes)
    out += "\n  " + node.role + ": " + node.name + (node.focused ? " (focused)" : "");
  return out;
}

Program::Environment passingReadersEnvironment(const std::filesystem::path& log) {
  Program::Environment environment;
  environment.errorLog = log;
  environment.variables = {
      {"G_SLICE", "always-malloc"},
      {"GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165"}};
  return environment;
}

int connectedReaders() {
  static GDBusConnection* bus = [] {
    const char* address = g_getenv("AT_SPI_BUS_ADDRESS");
    if (address == nullptr)
      return static_cast<GDBusConnection*>(nullptr);
    return g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }();
  if (bus == nullptr)
    return -1;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
      "GetRegisteredEvents", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (reply == nullptr)
    return -1;
  GVariant* events = g_variant_get_child_value(reply, 0);
  std::set<std::string> names;
  for (gsize i = 0; i < g_variant_n_children(events); ++i) {
    GVariant* event = g_variant_get_child_value(events, i);
    const char* name = nullptr;
    g_variant_get_child(event, 0, "&s", &name);
    names.insert(name);
    g_variant_unref(event);
  }
  g_variant_unref(events);
  g_variant_unref(reply);
  return static_cast<int>(names.size());
}

namespace {

bool xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  gint status = 0;
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                nullptr, nullptr, nullptr, &status, nullptr);
  // Each key is taken before the next read.
  std::this_thread::sleep_for(150ms);
  return ran && g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

bool pressKeys(const std::string& keys) {
  return xdotool({"key", "--delay", "80", keys});
}

bool typeText(const std::string& text) {
  return xdotool({"type", "--delay", "40", text});
}

std::vector<std::string> PassingReaders::newCriticals() {
  std::vector<std::string> lines;
  std::ifstream in(log_);
  in.seekg(static_cast<std::streamoff>(logRead_));
  for (std::string line; std::getline(in, line);) {
    if (in.eof())
      break;  // a line still being written: read again next time
    logRead_ += line.size() + 1;
    if (line.find("CRITICAL") != std::string::npos)
      lines.push_back(line);
  }
  criticals_ += static_cast<int>(lines.size());
  return lines;
}

ReaderView PassingReaders::read(const Program& program, const std::string& step) {
  steps_.push_back(step);
  // The last reader has gone, and the registry has told the program so.
  WaitNote note(__FILE__, __LINE__);
  int connected = connectedReaders();
  while (connected > 0) {
    if (note.due())
      note.say("the last reader to leave the bus before the read after " + step);
    std::this_thread::sleep_for(100ms);
    connected = connectedReaders();
  }
  EXPECT_EQ(connected, 0) << "the registry could not be asked before the read after " << step;

  ReaderView view;
  if (program.pid() > 0) {
    const std::string reader = buildDir() / "tests/bin/reader_process";
    const std::string pid = std::to_string(program.pid());
    const char* argv[] = {reader.c_str(), pid.c_str(), nullptr};
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    if (g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                     &out, nullptr, &status, &error)) {
      ++readers_;
      std::istringstream lines(out != nullptr ? out : "");
      std::string line;
      std::getline(lines, line);  // the number of nodes walked
      std::getline(lines, line);
      std::istringstream(line) >> view.cached >> view.defunct >> view.defunctScrollBars;
      while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        const auto last = line.rfind('\t');
        if (tab == std::string::npos || last == tab)
          continue;
        view.nodes.push_back({line.substr(0, tab), line.substr(tab + 1, last - tab - 1),
                              line.substr(last + 1) == "F"});
      }
    } else {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
    g_free(out);
  }
  // What the program does once the reader has left.
  std::this_thread::sleep_for(200ms);
  const std::vector<std::string> criticals = newCriticals();
  std::string lines;
  for (const std::string& line : criticals)
    lines += "\n  " + line;
  EXPECT_TRUE(criticals.empty()) << criticals.size() << " CRITICAL lines after " << step << ":"
                                 << lines;
  EXPECT_GT(program.pid(), 0) << "after " << step << ": " << program.howItEnded();
  EXPECT_EQ(view.defunct, 0) << "after " << step << " the program handed a new reader "
                             << view.defunct << " defunct accessibles of " << view.cached;
  defunct_ += view.defunct;
  defunctScrollBars_ = std::max(defunctScrollBars_, view.defunctScrollBars);
  return view;
}

bool PassingReaders::waitFor(const Program& program, const std::string& step,
                             const std::function<bool(const ReaderView&)>& done, const char* file,
                             int line) {
  WaitNote note(file, line);
  for (;;) {
    const ReaderView view = read(program, step);
    if (done(view))
      return true;
    if (program.pid() < 0 || criticals_ > 0 || defunct_ > 0)
      return false;
    if (note.due()) {
      const ReaderView::Node* focused = view.focused();
      note.say(step + " (the focus on " +
               (focused != nullptr ? focused->role + " \"" + focused->name + "\"" : "nothing") +
               ")");
    }
  }
}

}  // namespace ov::testing
