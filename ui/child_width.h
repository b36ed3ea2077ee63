#pragma once

namespace ov::ui {

// A container whose children get another width than its own less its padding and border (a
// bounded or centred column); content that is built for its width asks it before layout.
class ChildWidth {
 public:
  virtual ~ChildWidth() = default;
  // The width its children get when it is allocated `allocated`.
  virtual int childWidthFor(int allocated) const = 0;
};

}  // namespace ov::ui
