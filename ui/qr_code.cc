#include "ui/qr_code.h"

#include <qrencode.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "ui/accessible.h"

namespace ov::ui {

namespace {

constexpr int kQuietZone = 4;

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

QrMatrix encodeQr(std::string_view text) {
  const std::string data(text);
  std::unique_ptr<QRcode, QrFree> code(
      QRcode_encodeData(static_cast<int>(data.size()),
                        reinterpret_cast<const unsigned char*>(data.data()), 0, QR_ECLEVEL_M));
  if (!code)
    throw std::runtime_error("The text does not fit in a QR code");
  QrMatrix matrix;
  matrix.size = code->width;
  matrix.dark.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
  for (std::size_t i = 0; i < matrix.dark.size(); ++i)
    matrix.dark[i] = (code->data[i] & 1) != 0;
  return matrix;
}

void paintQr(const Cairo::RefPtr<Cairo::Context>& cr, const QrMatrix& matrix, double x, double y,
             double side) {
  cr->save();
  cr->set_source_rgb(1, 1, 1);
  cr->rectangle(x, y, side, side);
  cr->fill();
  if (matrix.size > 0) {
    const int cells = matrix.size + 2 * kQuietZone;
    // Whole pixels per module where they fit, the code centred in the square.
    double module = side / cells;
    if (module >= 1)
      module = std::floor(module);
    const double origin = (side - module * cells) / 2 + module * kQuietZone;
    cr->set_source_rgb(0, 0, 0);
    for (int row = 0; row < matrix.size; ++row) {
      for (int column = 0; column < matrix.size; ++column) {
        if (matrix.at(row, column))
          cr->rectangle(x + origin + column * module, y + origin + row * module, module, module);
      }
    }
    cr->fill();
  }
  cr->restore();
}

QrCode::QrCode(std::string_view text, int side, const std::string& accessibleName)
    : matrix_(encodeQr(text)) {
  set_size_request(side, side);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  setAccessibleName(*this, accessibleName);
  if (auto accessible = get_accessible())
    accessible->set_role(Atk::ROLE_IMAGE);
}

void QrCode::setText(std::string_view text) {
  matrix_ = encodeQr(text);
  queue_draw();
}

bool QrCode::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double side = std::min(get_allocated_width(), get_allocated_height());
  paintQr(cr, matrix_, (get_allocated_width() - side) / 2, (get_allocated_height() - side) / 2,
          side);
  return true;
}

}  // namespace ov::ui
