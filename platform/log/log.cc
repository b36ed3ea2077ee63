#include "platform/log/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/log/throttled_printer.h"

namespace ov::log {

namespace {

ThrottledPrinter& stdoutPrinter() {
  // Never destroyed: lines may still be printed while other statics are torn down.
  static ThrottledPrinter* instance = [] {
    auto* p = new ThrottledPrinter([](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    });
    std::atexit([] { stdoutPrinter().flush(); });
    return p;
  }();
  return *instance;
}

std::atomic<ThrottledPrinter*> testPrinter{nullptr};

}  // namespace

ThrottledPrinter& printer() {
  ThrottledPrinter* p = testPrinter.load();
  return p != nullptr ? *p : stdoutPrinter();
}

ThrottledPrinter* setPrinterForTesting(ThrottledPrinter* p) {
  return testPrinter.exchange(p);
}

void debugPrint(std::string_view line) {
  printer().print(line);
}

bool debugOnlyEnabled() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

void debugOnly(std::string_view line) {
  if (debugOnlyEnabled())
    debugPrint(line);
}

Logger::Logger(std::string_view component) : prefix_("[" + std::string(component) + "] ") {}

void Logger::print(std::string_view message) const {
  debugPrint(prefix_ + std::string(message));
}

void Logger::debug(std::string_view message) const {
  if (debugOnlyEnabled())
    debugPrint(prefix_ + std::string(message));
}

}  // namespace ov::log
