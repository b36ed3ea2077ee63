#pragma once

// Diagnostics: English lines with a prefix naming the component or step.
//
//   ov::log::Logger log{"WgsUpload"};
//   log.print("upload started");            // "[WgsUpload] upload started", every build
//   log.debug("part " + std::to_string(n));  // debug builds only
//   ov::log::debugPrint("Version gate error: " + e.what());
//
// Both kinds go to standard output through one throttled printer. Never put a URL's query string,
// a token or an e-mail address in a line unredacted: see redact.h.

#include <string>
#include <string_view>

namespace ov::log {

class ThrottledPrinter;

// Written in every build.
void debugPrint(std::string_view line);
// Formed by the caller but written only in debug builds.
void debugOnly(std::string_view line);
// True when debugOnly() writes.
bool debugOnlyEnabled();

// The process-wide printer behind debugPrint(); tests may swap it for their own.
ThrottledPrinter& printer();
// Replaces the process-wide printer; nullptr restores standard output. Returns the previous one.
ThrottledPrinter* setPrinterForTesting(ThrottledPrinter* printer);

class Logger {
 public:
  // `component` appears as "[component] " before each line.
  explicit Logger(std::string_view component);

  void print(std::string_view message) const;
  void debug(std::string_view message) const;
  const std::string& prefix() const { return prefix_; }

 private:
  std::string prefix_;
};

}  // namespace ov::log
