#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/block.h"
#include "platform/error/error.h"

namespace ov::pdf {

// Bytes that are not a PNG or JPEG picture.
class ImageError : public ov::Error {
 public:
  using ov::Error::Error;
};

// A decoded picture; JPEG bytes are kept and embedded as they are.
class Picture {
 public:
  // Throws ImageError.
  static std::shared_ptr<Picture> fromBytes(const std::vector<std::uint8_t>& bytes);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int pixelWidth() const;
  int pixelHeight() const;
  cairo_surface_t* surface() const { return surface_; }

 private:
  Picture() = default;
  cairo_surface_t* surface_ = nullptr;
};

enum class ImageFit { contain, cover, fill };

// A picture fitted into a box (full width unless given; height from the picture's aspect unless
// given) and clipped to it.
class ImageBlock : public Block {
 public:
  ImageBlock(std::shared_ptr<Picture> picture, std::optional<double> width,
             std::optional<double> height, ImageFit fit);

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;

 private:
  std::shared_ptr<Picture> picture_;
  std::optional<double> width_;
  std::optional<double> height_;
  ImageFit fit_;
};

BlockPtr image(std::shared_ptr<Picture> picture, std::optional<double> width = std::nullopt,
               std::optional<double> height = std::nullopt, ImageFit fit = ImageFit::contain);

}  // namespace ov::pdf
