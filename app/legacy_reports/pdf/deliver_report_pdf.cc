/*
 * Builds a PDF, saves it under an unused name and asks the desktop to open it. The steps run
 * strictly in that order, each awaited before the next, and the disk write happens in a background
 * job. The short overload fills in the user's real folders and default application, while the long
 * one takes both as arguments.
 */
#include "app/legacy_reports/pdf/deliver_report_pdf.h"

#include <gio/gio.h>

#include <stdexcept>

#include "platform/async/gio_call.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/background_job.h"
#include "platform/desktop/unused_file_name.h"
#include "platform/log/log.h"

namespace ov {

namespace {

const log::Logger kLog{"ReportPdf"};

// Keeps the result inside the chosen folder: "report.pdf" passes, while "a/b.pdf" or ".." throws.
void checkFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    throw std::invalid_argument("Not a file name: " + name);
  }
}

}  // namespace

async::Task<void> openInDefaultApp(std::filesystem::path file) {
  GFile* handle = g_file_new_for_path(file.c_str());
  gchar* uri = g_file_get_uri(handle);
  g_object_unref(handle);
  // Copied so the GLib string can be freed at once; the launch lambda then owns its own copy.
  const std::string address = uri;
  g_free(uri);
  auto launch = async::GioCall<bool>(
      [address](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        g_app_info_launch_default_for_uri_async(address.c_str(), nullptr, cancellable, done, data);
      },
      [](GObject*, GAsyncResult* result, GError** error) {
        return g_app_info_launch_default_for_uri_finish(result, error) == TRUE;
      });
  co_await launch;
}

async::Task<DeliveredPdf> deliverReportPdf(PdfBuild build, std::string fileName) {
  auto delivering =
      deliverReportPdf(std::move(build), std::move(fileName), desktop::UserFolders::ofUser(),
                       [](const std::filesystem::path& file) { return openInDefaultApp(file); });
  DeliveredPdf delivered = co_await delivering;
  co_return delivered;
}

async::Task<DeliveredPdf> deliverReportPdf(PdfBuild build, std::string fileName,
                                           desktop::UserFolders folders, FileOpener open) {
  // Checked first, so a bad name fails before any building.
  checkFileName(fileName);
  const pdf::PageFormat letter = pdf::PageFormat::letter();
  auto building = build(letter);
  auto bytes = std::make_shared<std::string>(co_await building);
  const std::filesystem::path path = desktop::unusedFilePath(folders.saveFolder(), fileName);
  // The job shares ownership of the bytes, so they live as long as it needs them.
  auto writing =
      desktop::runInBackground([path, bytes] { desktop::writeFileAtomically(path, *bytes); });
  co_await writing;
  DeliveredPdf delivered{path.string(), false};
  try {
    auto opening = open(path);
    co_await opening;
    delivered.opened = true;
  } catch (const std::exception& e) {
    // Cancellation must be passed on first, or it would be logged as a failed opening. Other
    // failures leave opened false, since the file is already saved.
    async::rethrowIfCancelled();
    kLog.print(std::string("Could not open the PDF: ") + e.what());
  }
  co_return delivered;
}

}  // namespace ov
