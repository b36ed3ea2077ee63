#pragma once

#include "pdf/font_provider.h"
#include "platform/async/task.h"

namespace ov {

// The three Open Sans faces of every panel PDF; a face that cannot be had is Helvetica.
struct ReportPdfFonts {
  pdf::FontFace regular;
  pdf::FontFace bold;
  pdf::FontFace italic;

  static async::Task<ReportPdfFonts> load(pdf::FontProvider& provider);
  // No bold-italic face: bold italic is set in bold.
  pdf::FontTheme theme() const { return {regular, bold, italic, bold}; }
};

}  // namespace ov
