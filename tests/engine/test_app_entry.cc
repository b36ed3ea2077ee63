#include <string>

#include "engine/app_entry.h"

// Shows "<argument>|<argument>|..." and the data folder, so the test can see what the entry got.
extern "C" void orvanta_app_main(const ov::engine::EntryContext& context) {
  std::string text;
  for (const auto& argument : context.arguments) {
    text += argument + "|";
  }
  text += context.dataDirectory.string();
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_widget_show(label);
  gtk_container_add(context.view, label);
}
