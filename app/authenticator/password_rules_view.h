#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>
#include <vector>

namespace ov {

// The password rules under a password field, shown once: a heading and one line per rule, each
// marked as kept or not by the password typed so far. After a failed check the rules not kept
// turn red, so the person sees which one failed.
class PasswordRulesView : public Gtk::Box {
 public:
  struct Words {
    std::string met;
    std::string notMet;
  };

  PasswordRulesView();
  ~PasswordRulesView() override;

  // Empty lines hide the view.
  void setRules(const std::string& heading, const std::vector<std::string>& lines, Words words);
  // One flag per line, in the same order.
  void mark(const std::vector<bool>& met, bool flagNotMet);

  std::size_t ruleCount() const { return rows_.size(); }

 private:
  struct Row;
  void markRow(Row& row, bool met, bool flagNotMet);

  Gtk::Label heading_;
  Gtk::Box lines_{Gtk::ORIENTATION_VERTICAL, 2};
  std::vector<std::unique_ptr<Row>> rows_;
  Words words_;
};

}  // namespace ov
