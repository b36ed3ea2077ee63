#pragma once

#include <gtkmm/box.h>

#include <string>

namespace ov {

// The education-only notice of the hormone views: compact (a short line and "More", which
// opens the whole text) or full.
class HormoneDisclaimerBanner : public Gtk::Box {
 public:
  static inline const std::string kLead = "Education only, not medical advice. ";
  static inline const std::string kText =
      "This panel shows genetic tendencies, not your hormone levels, and is not intended to "
      "diagnose, treat or cure any disease. Don't start, stop or change any medication, hormone "
      "therapy or supplement because of it: talk to your doctor. Hormone levels need a blood, "
      "saliva or urine test.";

  explicit HormoneDisclaimerBanner(bool compact);
};

}  // namespace ov
