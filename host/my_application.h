#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// A new application object with the id com.orvanta.orvanta_app; every start is its own instance.
MyApplication* my_application_new();
