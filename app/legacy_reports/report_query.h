#pragma once

#include <string>
#include <vector>

namespace ov {

// One search of a report view: the typed text and its lower-cased terms.
class ReportQuery {
 public:
  explicit ReportQuery(std::string text = {});

  static const ReportQuery& empty();

  const std::string& text() const { return text_; }
  const std::vector<std::string>& terms() const { return terms_; }
  bool isEmpty() const { return terms_.empty(); }

  // Every term occurs in the fields joined by line breaks, case ignored. Terms never hold white
  // space, so a term cannot match across two fields.
  bool matches(const std::vector<std::string>& fields) const;

 private:
  std::string text_;
  std::vector<std::string> terms_;
};

}  // namespace ov
