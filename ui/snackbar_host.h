#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>

#include <memory>

#include "ui/snackbar_queue.h"

namespace ov::ui {

class SnackbarHost;

// Closes one message whether it is shown or still waiting; harmless once it is gone.
class SnackbarHandle {
 public:
  SnackbarHandle() = default;
  void close() const;
  bool active() const;

 private:
  friend class SnackbarHost;
  SnackbarHandle(std::weak_ptr<SnackbarHost*> host, SnackbarId id)
      : host_(std::move(host)), id_(id) {}
  std::weak_ptr<SnackbarHost*> host_;
  SnackbarId id_ = 0;
};

// Transient messages at the bottom of the window, one at a time in the order they were shown.
class SnackbarHost : public Gtk::Revealer {
 public:
  SnackbarHost();
  ~SnackbarHost() override;

  SnackbarHandle show(Snackbar snackbar, SnackbarClosed onClosed = {});
  // Text only, for the default time.
  SnackbarHandle show(std::string text) { return show(Snackbar{.text = std::move(text)}); }
  // Hides the message on screen; the next one follows.
  void hideCurrent();
  // Hides the message on screen and drops every waiting one.
  void clear();

  bool showing() const { return queue_.current() != nullptr; }
  std::string currentText() const;
  std::size_t waiting() const { return queue_.waiting(); }

  // The host of the window the widget is in.
  static SnackbarHost* of(const Gtk::Widget& widget);

 private:
  friend class SnackbarHandle;
  void close(SnackbarId id, SnackbarClosedReason reason);
  void present();

  SnackbarQueue queue_;
  Gtk::Box bar_;
  Gtk::Label text_;
  Gtk::Button action_;
  std::optional<SnackbarId> presented_;
  sigc::connection timer_;
  std::shared_ptr<SnackbarHost*> self_;
};

}  // namespace ov::ui
