#include "app/legacy_reports/pdf/deliver_report_pdf.h"

#include <gio/gio.h>

#include <stdexcept>

#include "platform/async/errors.h"
#include "platform/async/gio_call.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/background_job.h"
#include "platform/log/log.h"

namespace ov {

namespace {

const log::Logger kLog{"ReportPdf"};

void checkFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    throw std::invalid_argument("Not a file name: " + name);
  }
}

}  // namespace

async::Task<void> openInDefaultApp(const std::filesystem::path& file) {
  GFile* handle = g_file_new_for_path(file.c_str());
  gchar* uri = g_file_get_uri(handle);
  g_object_unref(handle);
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

async::Task<std::string> deliverReportPdf(PdfBuild build, std::string fileName) {
  auto delivered =
      deliverReportPdf(std::move(build), std::move(fileName), desktop::UserFolders::ofUser(),
                       [](const std::filesystem::path& file) { return openInDefaultApp(file); });
  std::string path = co_await delivered;
  co_return path;
}

async::Task<std::string> deliverReportPdf(PdfBuild build, std::string fileName,
                                          desktop::UserFolders folders, FileOpener open) {
  checkFileName(fileName);
  const pdf::PageFormat letter = pdf::PageFormat::letter();
  auto building = build(letter);
  auto bytes = std::make_shared<std::string>(co_await building);
  const std::filesystem::path path = folders.saveFolder() / fileName;
  auto writing =
      desktop::runInBackground([path, bytes] { desktop::writeFileAtomically(path, *bytes); });
  co_await writing;
  try {
    auto opening = open(path);
    co_await opening;
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception& e) {
    kLog.print(std::string("Could not open the PDF: ") + e.what());
  }
  co_return path.string();
}

}  // namespace ov
