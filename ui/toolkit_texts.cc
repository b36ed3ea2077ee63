#include "ui/toolkit_texts.h"

#include <sigc++/signal.h>

#include <memory>

#include "ui/logical_parent.h"

namespace ov::ui {

namespace {

constexpr const char* kTextsKey = "ov-toolkit-texts";

struct Provided {
  ToolkitTexts texts;
  sigc::signal<void()> changed;
};

Provided* providedAt(const Gtk::Widget& widget) {
  for (const GtkWidget* w = widget.gobj(); w; w = logicalParent(w)) {
    if (void* provided = g_object_get_data(G_OBJECT(w), kTextsKey))
      return static_cast<Provided*>(provided);
  }
  return nullptr;
}

// What a watching widget keeps: its render function and its link to the texts it is under.
struct Watch {
  std::function<void(const ToolkitTexts&)> render;
  Provided* provided = nullptr;
  bool rendered = false;
  sigc::connection changed;

  ~Watch() { changed.disconnect(); }

  void attach(Gtk::Widget& widget) {
    Provided* now = providedAt(widget);
    if (rendered && now == provided && (!now || changed.connected()))
      return;
    changed.disconnect();
    provided = now;
    rendered = true;
    if (provided)
      changed = provided->changed.connect([this] { render(provided->texts); });
    render(provided ? provided->texts : ToolkitTexts{});
  }
};

}  // namespace

void provideToolkitTexts(Gtk::Widget& root, ToolkitTexts texts) {
  auto* provided = static_cast<Provided*>(g_object_get_data(G_OBJECT(root.gobj()), kTextsKey));
  if (!provided) {
    provided = new Provided;
    g_object_set_data_full(G_OBJECT(root.gobj()), kTextsKey, provided,
                           [](gpointer data) { delete static_cast<Provided*>(data); });
  } else if (provided->texts == texts) {
    return;
  }
  provided->texts = std::move(texts);
  provided->changed.emit();
}

void watchToolkitTexts(Gtk::Widget& widget, std::function<void(const ToolkitTexts&)> render) {
  auto watch = std::make_shared<Watch>();
  watch->render = std::move(render);
  followPlacement(widget, [watch, &widget] { watch->attach(widget); });
}

}  // namespace ov::ui
