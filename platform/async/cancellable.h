#pragma once

#include <gio/gio.h>

#include <utility>

namespace ov::async {

// Shared owner of a GCancellable (a null one means "cannot be cancelled").
class Cancellable {
 public:
  Cancellable() = default;
  static Cancellable create() { return Cancellable(g_cancellable_new(), Adopt{}); }
  // Takes a new reference to `c`.
  static Cancellable retain(GCancellable* c) {
    return Cancellable(c != nullptr ? G_CANCELLABLE(g_object_ref(c)) : nullptr, Adopt{});
  }

  Cancellable(const Cancellable& other) : c_(other.c_) {
    if (c_ != nullptr)
      g_object_ref(c_);
  }
  Cancellable(Cancellable&& other) noexcept : c_(other.c_) { other.c_ = nullptr; }
  Cancellable& operator=(Cancellable other) noexcept {
    std::swap(c_, other.c_);
    return *this;
  }
  ~Cancellable() {
    if (c_ != nullptr)
      g_object_unref(c_);
  }

  GCancellable* get() const { return c_; }
  explicit operator bool() const { return c_ != nullptr; }
  void cancel() const {
    if (c_ != nullptr)
      g_cancellable_cancel(c_);
  }
  bool isCancelled() const { return c_ != nullptr && g_cancellable_is_cancelled(c_); }

 private:
  struct Adopt {};
  Cancellable(GCancellable* c, Adopt) : c_(c) {}
  GCancellable* c_ = nullptr;
};

// While alive, cancelling `from` cancels `to` too (also at once when `from` already is).
class CancellationLink {
 public:
  CancellationLink(const Cancellable& from, const Cancellable& to);
  ~CancellationLink();
  CancellationLink(const CancellationLink&) = delete;
  CancellationLink& operator=(const CancellationLink&) = delete;

 private:
  static void forward(GCancellable*, void* to);
  Cancellable from_;
  Cancellable to_;
  unsigned long handler_ = 0;
};

}  // namespace ov::async
