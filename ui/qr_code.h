#pragma once

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

#include <string>
#include <string_view>
#include <vector>

namespace ov::ui {

// The modules of a QR code: a square of dark (true) and light cells, without the quiet zone.
struct QrMatrix {
  int size = 0;
  std::vector<bool> dark;  // row by row

  bool at(int row, int column) const {
    return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                static_cast<std::size_t>(column)];
  }
};

// The QR code of a text (byte mode, error correction level M, the smallest version that fits).
// Throws std::runtime_error for a text too long for any version.
QrMatrix encodeQr(std::string_view text);

// Paints the matrix into the square (x, y, side, side) with a quiet zone of four modules, dark on
// white, each module on whole device pixels where the side allows.
void paintQr(const Cairo::RefPtr<Cairo::Context>& cr, const QrMatrix& matrix, double x, double y,
             double side);

// A QR code as a widget of a fixed side, named for screen readers. Always dark on white, also in
// the dark theme, so scanners read it.
class QrCode : public Gtk::DrawingArea {
 public:
  QrCode(std::string_view text, int side, const std::string& accessibleName);
  void setText(std::string_view text);
  const QrMatrix& matrix() const { return matrix_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  QrMatrix matrix_;
};

}  // namespace ov::ui
