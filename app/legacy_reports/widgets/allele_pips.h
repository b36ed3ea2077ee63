#pragma once

#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ov {

// Copies of an allele as `total` circles, the first `copies` filled; all grey outlines when the
// locus was not genotyped. The tooltip says it in words.
class AllelePips : public Gtk::DrawingArea {
 public:
  AllelePips(std::optional<std::int64_t> copies, std::int64_t total, std::uint32_t color,
             const std::string& alleleName);

  const std::string& text() const { return text_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::optional<std::int64_t> copies_;
  std::int64_t total_;
  std::uint32_t color_;
  std::string text_;
};

}  // namespace ov
