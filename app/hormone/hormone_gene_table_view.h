#pragma once

#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// The report's genes as one wide table row each, in pathway order, with "Read more".
class HormoneGeneTable : public Gtk::ScrolledWindow {
 public:
  using GeneTap = std::function<void(const json::Json& row)>;

  // The rows must outlive the table.
  HormoneGeneTable(const std::vector<json::Json>& geneRows, GeneTap onGeneTap);

  // The column labels, with their widths.
  struct Column {
    const char* label;
    int width;
  };
  static const std::vector<Column>& columns();

 private:
  Gtk::Grid grid_;
  GeneTap onGeneTap_;
};

}  // namespace ov
