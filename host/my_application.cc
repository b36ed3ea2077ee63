#include "host/my_application.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "engine/engine_project.h"
#include "engine/engine_view.h"
#include "host/header_bar_rule.h"
#include "host/register_plugins.h"

struct _MyApplication {
  GtkApplication parent_instance;
  char** entry_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

namespace {

bool window_uses_header_bar(GtkWindow* window) {
  GdkScreen* screen = gtk_window_get_screen(window);
  if (screen == nullptr) {
    return ov::host::usesHeaderBar(ov::host::ScreenKind::kNone, nullptr);
  }
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_SCREEN(screen)) {
    return ov::host::usesHeaderBar(ov::host::ScreenKind::kX11,
                                   gdk_x11_screen_get_window_manager_name(screen));
  }
#endif
  return ov::host::usesHeaderBar(ov::host::ScreenKind::kOther, nullptr);
}

}  // namespace

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  if (window_uses_header_bar(window)) {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, "Orvanta");
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  } else {
    gtk_window_set_title(window, "Orvanta");
  }

  gtk_window_set_default_size(window, 1280, 720);
  gtk_widget_show(GTK_WIDGET(window));

  auto project = ov::engine::EngineProject::create();
  project->setEntryArguments(self->entry_arguments);

  GtkWidget* view = ov::engine::EngineView::create(project);
  gtk_widget_show(view);
  gtk_container_add(GTK_CONTAINER(window), view);

  register_plugins(ov::engine::EngineView::fromWidget(view)->registry());

  gtk_widget_grab_focus(view);
  // The host's reference to the project ends here; the view keeps its own.
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  // Without the program name; an empty vector (argc 0) keeps no arguments.
  self->entry_arguments = g_strdupv((*arguments)[0] != nullptr ? *arguments + 1 : *arguments);

  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;
  return TRUE;
}

static void my_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entry_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication*) {}

MyApplication* my_application_new() {
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id",
                                     "com.orvanta.orvanta_app", "flags", G_APPLICATION_NON_UNIQUE,
                                     nullptr));
}
