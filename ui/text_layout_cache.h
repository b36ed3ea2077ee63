#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace ov::ui {

// Text layouts kept from one paint to the next, for painters that lay out the same texts frame
// after frame. The layouts follow the target's font options and scale: all are dropped when those
// change, or when more than `limit` are kept.
class TextLayoutCache {
 public:
  static constexpr std::size_t kDefaultLimit = 2048;

  explicit TextLayoutCache(std::size_t limit = kDefaultLimit);
  ~TextLayoutCache();
  TextLayoutCache(const TextLayoutCache&) = delete;
  TextLayoutCache& operator=(const TextLayoutCache&) = delete;

  // Follows the target of `cr`; call before the layouts of a paint.
  void follow(cairo_t* cr);
  // The layout kept under `key`, made by `setUp` on a fresh layout when there is none. It stays
  // valid until the next follow() that drops the layouts.
  PangoLayout* layout(const std::string& key, const std::function<void(PangoLayout*)>& setUp);
  std::size_t size() const { return layouts_.size(); }

 private:
  void clear();

  std::size_t limit_;
  PangoContext* context_ = nullptr;
  cairo_font_options_t* options_ = nullptr;
  std::array<double, 4> scale_{};
  std::unordered_map<std::string, PangoLayout*> layouts_;
};

}  // namespace ov::ui
