#pragma once

#include <filesystem>
#include <memory>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace ov::pdf {

// One face as Pango selects it.
struct FontFace {
  std::string family;
  int weight = 400;  // CSS weight: 400 regular, 700 bold
  bool italic = false;
  // False when the requested face could not be had and this is the Helvetica stand-in.
  bool available = true;
};

// The faces a document sets its text in; there is no bold-italic Open Sans, so the theme may map
// that combination to another face.
struct FontTheme {
  FontFace regular;
  FontFace bold;
  FontFace italic;
  FontFace boldItalic;

  const FontFace& face(bool isBold, bool isItalic) const;
  static FontTheme helvetica();
};

// The fonts shipped in the assets (assets/fonts/open-sans), registered with a private fontconfig
// configuration so documents do not depend on what the desktop has installed. A face whose file
// is missing is replaced by Helvetica (whatever fontconfig maps that name to).
class FontProvider {
 public:
  enum class OpenSans { regular, bold, italic };

  explicit FontProvider(std::filesystem::path fontsFolder);
  ~FontProvider();
  FontProvider(const FontProvider&) = delete;
  FontProvider& operator=(const FontProvider&) = delete;

  FontFace openSans(OpenSans face) const;
  // A fresh context at 72 dpi with unhinted metrics, so layout is the same on every output.
  PangoContext* createContext() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ov::pdf
