#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/palette.h"

namespace Gtk {
class Widget;
}

namespace ov {

// A text field of a form dialog; more than one line makes a text area.
struct FormField {
  std::string label;
  std::string hint;
  int lines = 1;
};

// A drop-down of a form dialog: `noneLabel` first (when not empty), then the options.
struct FormChoice {
  std::string label;
  std::vector<std::string> options;
  std::string noneLabel;
  int selected = -1;  // -1: none
};

struct FormButton {
  enum class Kind {
    close,         // closes the dialog, nothing else
    submit,        // closes it and hands over the values
    clearChoices,  // sets every drop-down to none, the dialog stays
  };
  std::string label;
  Kind kind = Kind::submit;
  ui::Rgba colour = ui::palette::kTeal;
  // Enabled only while this drop-down has an option chosen; -1: always.
  int needsChoice = -1;
};

struct FormDialogSpec {
  std::string title;
  std::string name;  // the content's widget name, for tests
  std::vector<std::string> paragraphs;
  // Text shown bold and selectable after the paragraphs (an invite code); empty: none.
  std::string selectable;
  std::vector<std::string> afterwards;
  std::vector<FormField> fields;
  std::vector<FormChoice> choices;
  std::vector<FormButton> buttons;
};

struct FormValues {
  std::vector<std::string> texts;  // one per field
  std::vector<int> choices;        // one per drop-down: the option, or -1 for none
  std::string button;              // the label of the submitting button
};

// Shows the dialog over the window of `anchor`; the first field (else the first button) has the
// focus, and Enter in the last one-line field presses the last submit button.
void showFormDialog(Gtk::Widget& anchor, FormDialogSpec spec,
                    std::function<void(const FormValues&)> onSubmit);

}  // namespace ov
