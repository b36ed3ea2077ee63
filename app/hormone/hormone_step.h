#pragma once

#include <string>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// ln of the activity, the activity first held to 0.000001 … 1000000.
double hormoneLogActivity(double activity);
// Whether a log activity is a change (|L| >= 0.02).
bool hormoneChanged(double logActivity);
// "typical", "a bit faster", "slower", "much slower", ...
std::string hormoneSpeedWords(double logActivity);
// "faster"/"slower" with "a bit " or "much " before it ("typical" never).
std::string hormoneSpeedWord(double logActivity);

// One enzyme step of the pathway analysis.
struct HormoneStep {
  std::string from;
  std::string to;
  std::vector<std::string> genes;
  double activity = 1.0;
  std::vector<json::Json> drivers;
  bool highlight = false;

  double logActivity() const { return hormoneLogActivity(activity); }
  bool changed() const { return hormoneChanged(logActivity()); }

  // The steps of an analysis's "steps" value; nothing when it is no list, items that are no
  // objects skipped. Throws json::TypeError for "genes" or "drivers" that are no lists or an
  // "activity" that is no number.
  static std::vector<HormoneStep> parse(const json::Json& value);
};

// "CYP19A1 up, SRD5A2 down": each driver's "gene", a blank and its "direction".
std::string hormoneDriversText(const std::vector<json::Json>& drivers);

}  // namespace ov
