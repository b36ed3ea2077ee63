#include "engine/engine_view.h"

#include <gmodule.h>

#include <cstdio>
#include <exception>

#include "engine/app_entry.h"

namespace ov::engine {
namespace {

constexpr char kViewKey[] = "ov-engine-view";

}  // namespace

GtkWidget* EngineView::create(std::shared_ptr<EngineProject> project) {
  GtkWidget* widget = gtk_event_box_new();
  gtk_widget_set_can_focus(widget, TRUE);
  auto* view = new EngineView(widget, std::move(project));
  g_object_set_data_full(G_OBJECT(widget), kViewKey, view,
                         [](gpointer data) { delete static_cast<EngineView*>(data); });
  return widget;
}

EngineView* EngineView::fromWidget(GtkWidget* widget) {
  return static_cast<EngineView*>(g_object_get_data(G_OBJECT(widget), kViewKey));
}

EngineView::EngineView(GtkWidget* widget, std::shared_ptr<EngineProject> project)
    : widget_(widget), project_(std::move(project)), registry_(widget) {
  startSource_ = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* self = static_cast<EngineView*>(data);
        self->startSource_ = 0;
        self->start();
        return G_SOURCE_REMOVE;
      },
      this);
}

EngineView::~EngineView() {
  if (startSource_ != 0) {
    g_source_remove(startSource_);
  }
}

void EngineView::start() {
  const auto& path = project_->applicationLibrary();
  GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LOCAL);
  if (!module) {
    showError(std::string("The application library could not be loaded: ") + g_module_error());
    return;
  }
  gpointer symbol = nullptr;
  if (!g_module_symbol(module, kAppEntrySymbol, &symbol) || !symbol) {
    showError("The application library " + path.string() + " has no entry " + kAppEntrySymbol);
    g_module_close(module);
    return;
  }
  // The application registers types and keeps callbacks into its code: it is never unloaded.
  g_module_make_resident(module);
  EntryContext context{GTK_CONTAINER(widget_), project_->entryArguments(),
                       project_->dataDirectory()};
  try {
    reinterpret_cast<AppEntry>(symbol)(context);
  } catch (const std::exception& e) {
    showError(std::string("The application failed to start: ") + e.what());
  }
}

void EngineView::showError(const std::string& text) {
  std::fprintf(stderr, "[engine] %s\n", text.c_str());
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget_))) {
    gtk_widget_destroy(child);
  }
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_widget_show(label);
  gtk_container_add(GTK_CONTAINER(widget_), label);
}

}  // namespace ov::engine
