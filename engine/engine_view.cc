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
  // The view never keeps the focus itself (a focusable container never lets it into its
  // children): asked for it, it hands it to the application's first control.
  gtk_widget_set_can_focus(widget, FALSE);
  auto* view = new EngineView(widget, std::move(project));
  g_object_set_data_full(G_OBJECT(widget), kViewKey, view,
                         [](gpointer data) { delete static_cast<EngineView*>(data); });
  g_signal_connect(widget, "grab-focus", G_CALLBACK(+[](GtkWidget* self, gpointer) {
                     if (EngineView* v = fromWidget(self))
                       v->handFocusIn();
                   }),
                   nullptr);
  g_signal_connect_after(widget, "add", G_CALLBACK(+[](GtkContainer* self, GtkWidget*, gpointer) {
                           EngineView* v = fromWidget(GTK_WIDGET(self));
                           if (v && v->focusWanted_)
                             v->handFocusIn();
                         }),
                         nullptr);
  return widget;
}

void EngineView::handFocusIn() {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget_));
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget_);
  GtkWidget* focused =
      GTK_IS_WINDOW(toplevel) ? gtk_window_get_focus(GTK_WINDOW(toplevel)) : nullptr;
  if (child && focused && gtk_widget_is_ancestor(focused, child)) {
    focusWanted_ = false;  // already in the application
    return;
  }
  // Until the application has put its widgets in, the request waits for them.
  focusWanted_ = child == nullptr || !gtk_widget_child_focus(child, GTK_DIR_TAB_FORWARD);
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
