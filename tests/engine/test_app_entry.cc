#include <string>

#include "engine/app_entry.h"

// Shows "<argument>|<argument>|..." and the data folder, so the test can see what the entry got.
// With the single argument "fields" it shows two text fields instead.
extern "C" void orvanta_app_main(const ov::engine::EntryContext& context) {
  if (context.arguments.size() == 1 && context.arguments[0] == "fields") {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(box), gtk_entry_new());
    gtk_container_add(GTK_CONTAINER(box), gtk_entry_new());
    gtk_widget_show_all(box);
    gtk_container_add(context.view, box);
    return;
  }
  std::string text;
  for (const auto& argument : context.arguments) {
    text += argument + "|";
  }
  text += context.dataDirectory.string();
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_widget_show(label);
  gtk_container_add(context.view, label);
}
