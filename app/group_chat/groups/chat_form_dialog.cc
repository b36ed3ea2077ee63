/*
 * Builds a modal form from a description: texts, input fields, drop-downs and buttons, stacked in
 * that order. The widgets are collected in a shared Controls record, which the signal handlers use
 * to enable buttons, clear the choices and gather the values. Submitting reads the values, closes
 * the dialog and then calls the caller's function. Drop-downs may have an extra first row for
 * "none", so row numbers are shifted by an offset wherever they are read or set.
 */
#include "app/group_chat/groups/chat_form_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>

#include <memory>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/text_area.h"
#include "ui/wrapped_label.h"

namespace ov {

namespace {

// The pointers are borrowed; the dialog's widget tree owns the widgets. combos and noneOffset run
// in parallel and must grow together. gated pairs a button with the index of the combo it depends
// on, and noneOffset is 1 for a combo with a "none" row, otherwise 0.
struct Controls {
  std::vector<Gtk::Entry*> entries;
  std::vector<Gtk::TextView*> areas;
  std::vector<Gtk::Widget*> fieldOrder;
  std::vector<Gtk::ComboBoxText*> combos;
  std::vector<std::pair<Gtk::Button*, int>> gated;
  std::vector<int> noneOffset;
};

Gtk::Label& wrapped(const std::string& text) {
  return *Gtk::make_managed<ui::WrappedLabel>(text, Pango::WRAP_WORD);
}

// Returns the texts in the order of spec.fields although the widgets sit in two lists: for fields
// of 1, 3 and 1 lines it takes entries[0], areas[0] and entries[1]. The lines > 1 test must match
// the one used when the widgets were built.
FormValues valuesOf(const Controls& controls, const FormDialogSpec& spec) {
  FormValues values;
  std::size_t entry = 0;
  std::size_t area = 0;
  for (const FormField& field : spec.fields) {
    if (field.lines > 1)
      values.texts.push_back(controls.areas[area++]->get_buffer()->get_text());
    else
      values.texts.push_back(controls.entries[entry++]->get_text());
  }
  // With a "none" row, row 0 gives -1 and row 1 gives option 0. Without one, a combo with nothing
  // active also gives -1, so a negative number means no choice.
  for (std::size_t i = 0; i < controls.combos.size(); ++i)
    values.choices.push_back(controls.combos[i]->get_active_row_number() - controls.noneOffset[i]);
  return values;
}

// A drop-down's own button, which takes the focus, reads as the drop-down's label.
void nameInnerButtons(GtkWidget* widget, const std::string& name) {
  if (GTK_IS_TOGGLE_BUTTON(widget))
    ui::setAccessibleName(*Glib::wrap(widget), name);
  if (GTK_IS_CONTAINER(widget)) {
    // A lambda passed as a C callback cannot capture, so the name travels through the data
    // pointer. The stack object suffices because the traversal finishes before the call returns.
    struct Context {
      const std::string* name;
    } context{&name};
    // forall also visits internal children, such as a combo box's own button, which
    // gtk_container_foreach would skip.
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
          nameInnerButtons(child, *static_cast<Context*>(data)->name);
        },
        &context);
  }
}

// A gated button works only while its combo has a real option: on the "none" row the sum is 0 - 1
// = -1, which disables it.
void updateGates(const Controls& controls) {
  for (const auto& [button, choice] : controls.gated)
    button->set_sensitive(
        controls.combos[choice]->get_active_row_number() - controls.noneOffset[choice] >= 0);
}

}  // namespace

void showFormDialog(Gtk::Widget& anchor, FormDialogSpec spec,
                    std::function<void(const FormValues&)> onSubmit) {
  // Shared with the signal handlers, which may run after this function has returned. Controls
  // holds plain pointers, so the handlers keep no widget alive through it.
  auto controls = std::make_shared<Controls>();
  // The parameter is moved from here, so everything below has to read `shared`.
  auto shared = std::make_shared<FormDialogSpec>(std::move(spec));
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  content->set_name(shared->name.empty() ? "form-dialog" : shared->name);
  auto* title = Gtk::make_managed<Gtk::Label>(shared->title);
  title->set_xalign(0);
  title->set_line_wrap(true);
  ui::addClasses(*title, {"ov-title"});
  content->pack_start(*title, Gtk::PACK_SHRINK);
  for (const std::string& paragraph : shared->paragraphs)
    content->pack_start(wrapped(paragraph), Gtk::PACK_SHRINK);
  if (!shared->selectable.empty()) {
    Gtk::Label& code = wrapped(shared->selectable);
    code.set_selectable(true);
    code.set_can_focus(true);
    ui::setWidgetCss(code, "font-weight: bold; font-size: 22px; letter-spacing: 2px;");
    content->pack_start(code, Gtk::PACK_SHRINK);
  }
  for (const std::string& paragraph : shared->afterwards)
    content->pack_start(wrapped(paragraph), Gtk::PACK_SHRINK);
  for (const FormField& field : shared->fields) {
    Gtk::Label& label = wrapped(field.label);
    content->pack_start(label, Gtk::PACK_SHRINK);
    if (field.lines > 1) {
      auto* area = Gtk::make_managed<Gtk::TextView>();
      ui::makeTextArea(*area);
      // Only the height is requested, 88 pixels for 4 lines; -1 leaves the width to the layout.
      area->set_size_request(-1, 22 * field.lines);
      auto* frame = Gtk::make_managed<Gtk::Frame>();
      frame->add(*area);
      if (!field.hint.empty())
        area->set_tooltip_text(field.hint);
      ui::linkLabel(label, *area);
      content->pack_start(*frame, Gtk::PACK_SHRINK);
      controls->areas.push_back(area);
      controls->fieldOrder.push_back(area);
    } else {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->set_placeholder_text(field.hint);
      ui::linkLabel(label, *entry);
      content->pack_start(*entry, Gtk::PACK_SHRINK);
      controls->entries.push_back(entry);
      controls->fieldOrder.push_back(entry);
    }
  }
  for (const FormChoice& choice : shared->choices) {
    Gtk::Label& label = wrapped(choice.label);
    auto* combo = Gtk::make_managed<Gtk::ComboBoxText>();
    const int offset = choice.noneLabel.empty() ? 0 : 1;
    if (offset)
      combo->append(choice.noneLabel);
    for (const std::string& option : choice.options)
      combo->append(option);
    // selected = -1 picks the "none" row (-1 + 1 = 0) if there is one, otherwise no row at all.
    combo->set_active(choice.selected + offset);
    ui::linkLabel(label, *combo);
    ui::setAccessibleName(*combo, choice.label);
    nameInnerButtons(GTK_WIDGET(combo->gobj()), choice.label);
    content->pack_start(label, Gtk::PACK_SHRINK);
    content->pack_start(*combo, Gtk::PACK_SHRINK);
    controls->combos.push_back(combo);
    controls->noneOffset.push_back(offset);
    // Connected after the initial selection and after both lists have grown, so the handler never
    // finds a combo without its offset.
    combo->signal_changed().connect([controls] { updateGates(*controls); });
  }
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions->set_halign(Gtk::ALIGN_END);
  Gtk::Button* lastSubmit = nullptr;
  Gtk::Button* firstButton = nullptr;
  for (const FormButton& spec : shared->buttons) {
    auto* button = Gtk::make_managed<Gtk::Button>(spec.label);
    if (firstButton == nullptr)
      firstButton = button;
    ui::setWidgetCss(*button, "color: " + spec.colour.css() + ";");
    actions->pack_start(*button, Gtk::PACK_SHRINK);
    // A negative needsChoice leaves the button ungated; otherwise it must be a valid index into
    // the choices.
    if (spec.needsChoice >= 0)
      controls->gated.emplace_back(button, spec.needsChoice);
    switch (spec.kind) {
      case FormButton::Kind::close:
        button->signal_clicked().connect([button] { ui::ModalLayer::closeFrom(*button); });
        break;
      case FormButton::Kind::clearChoices:
        button->signal_clicked().connect([controls] {
          // Goes back to the "none" row, or to no active row, and leaves the dialog open. Each
          // change also refreshes the gated buttons.
          for (std::size_t i = 0; i < controls->combos.size(); ++i)
            controls->combos[i]->set_active(controls->noneOffset[i] ? 0 : -1);
        });
        break;
      case FormButton::Kind::submit:
        lastSubmit = button;
        button->signal_clicked().connect([button, controls, shared, onSubmit, label = spec.label] {
          // Read before closing, since the controls belong to the dialog; onSubmit then works on a
          // finished copy and can open another dialog.
          FormValues values = valuesOf(*controls, *shared);
          values.button = label;
          ui::ModalLayer::closeFrom(*button);
          if (onSubmit)
            onSubmit(values);
        });
        break;
    }
  }
  // Enter in the last single-line entry acts as the last submit button. The sensitivity check
  // makes it obey the same gate as a click.
  if (lastSubmit != nullptr && !controls->entries.empty())
    controls->entries.back()->signal_activate().connect([lastSubmit] {
      if (lastSubmit->get_sensitive())
        lastSubmit->clicked();
    });
  // Sets the initial state now that the buttons exist; later updates come only from changes of a
  // combo.
  updateGates(*controls);
  content->pack_start(*actions, Gtk::PACK_SHRINK);
  content->show_all();
  ui::showDialog(anchor, *content, ui::DialogOptions{.maxWidth = 460});
  // Done after the dialog is shown, because a widget has to be inside a window to take the focus.
  // Without text fields the first button gets it, even if there are drop-downs.
  if (!controls->fieldOrder.empty())
    controls->fieldOrder.front()->grab_focus();
  else if (firstButton != nullptr)
    firstButton->grab_focus();
}

}  // namespace ov
