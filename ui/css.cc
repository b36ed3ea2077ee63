#include "ui/css.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <string>
#include <unordered_map>

#include "ui/css_parse.h"
#include "ui/theme.h"

namespace ov::ui {

namespace {

const char* const kProviderKey = "ov-widget-css";
const char* const kRulesKey = "ov-widget-css-rules";

// Report views give the same few rules to hundreds of labels: each set is parsed once per theme
// variant and its provider shared.
Glib::RefPtr<Gtk::CssProvider> providerFor(const std::string& declarations) {
  static std::unordered_map<std::string, Glib::RefPtr<Gtk::CssProvider>> providers;
  const ThemeVariant variant = currentThemeVariant();
  std::string key = (variant == ThemeVariant::dark ? "d" : "l") + declarations;
  if (auto found = providers.find(key); found != providers.end())
    return found->second;
  if (providers.size() >= 4096)
    providers.clear();  // rules made from changing values must not pile up
  auto provider = parseCss(widgetStyleSheet(declarations, variant));
  providers.emplace(std::move(key), provider);
  return provider;
}

}  // namespace

void setWidgetCss(Gtk::Widget& widget, const std::string& declarations) {
  auto context = widget.get_style_context();
  GObject* object = G_OBJECT(widget.gobj());
  if (auto* old = static_cast<GtkCssProvider*>(g_object_get_data(object, kProviderKey))) {
    gtk_style_context_remove_provider(context->gobj(), GTK_STYLE_PROVIDER(old));
  }
  auto provider = providerFor(declarations);
  context->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  g_object_set_data_full(object, kProviderKey, provider->gobj_copy(), g_object_unref);
  g_object_set_data_full(object, kRulesKey, new std::string(declarations),
                         [](gpointer data) { delete static_cast<std::string*>(data); });
}

std::string widgetCssOf(const Gtk::Widget& widget) {
  const auto* rules = static_cast<const std::string*>(
      g_object_get_data(G_OBJECT(const_cast<GtkWidget*>(widget.gobj())), kRulesKey));
  return rules ? *rules : std::string();
}

void addClasses(Gtk::Widget& widget, std::initializer_list<const char*> classes) {
  auto context = widget.get_style_context();
  for (const char* name : classes)
    context->add_class(name);
}

}  // namespace ov::ui
