#include "ui/back_key.h"

namespace ov::ui {

bool isBackKey(guint keyval, GdkModifierType state) {
  const guint modifiers =
      state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK);
  switch (keyval) {
    case GDK_KEY_Escape:
    case GDK_KEY_Back:
      return modifiers == 0;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return modifiers == GDK_MOD1_MASK;
    default:
      return false;
  }
}

}  // namespace ov::ui
