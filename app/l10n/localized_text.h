#pragma once

#include <functional>
#include <string>

#include "app/l10n/app_localizations.h"

namespace Gtk {
class Label;
class Widget;
}  // namespace Gtk

namespace ov {

// A catalogue text on a widget built before it is placed: the English text at once, then the
// text of the language in effect where the widget is placed, and again whenever that changes.
using LocalizedText = std::function<std::string(const AppLocalizations&)>;

void localizeLabel(Gtk::Label& label, LocalizedText text);
void localizeAccessibleName(Gtk::Widget& widget, LocalizedText text);

}  // namespace ov
