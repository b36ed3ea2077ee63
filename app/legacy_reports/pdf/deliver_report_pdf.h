#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "pdf/page_format.h"
#include "platform/async/task.h"
#include "platform/desktop/user_folders.h"

namespace ov {

// Builds a panel PDF for a page format: the finished file's bytes.
// Taken by value: a coroutine's reference parameters would outlive their arguments.
using PdfBuild = std::function<async::Task<std::string>(pdf::PageFormat format)>;
// Hands a written file to the desktop's default application.
using FileOpener = std::function<async::Task<void>(const std::filesystem::path& file)>;

struct DeliveredPdf {
  std::string path;
  bool opened = false;  // false: saved, but the desktop could not open it
};

// Builds the PDF on US letter, writes it atomically as `fileName` into the Downloads folder
// (else Documents, else the application's data folder), numbered " (2)", " (3)"... when that
// name is taken, and opens it. Failures of building and writing reach the caller; the desktop
// not opening the file is told in the result.
async::Task<DeliveredPdf> deliverReportPdf(PdfBuild build, std::string fileName);
async::Task<DeliveredPdf> deliverReportPdf(PdfBuild build, std::string fileName,
                                           desktop::UserFolders folders, FileOpener open);

// Asks the desktop to open the file and waits until the request is handed over. The path is
// taken by value: the task runs after its caller's arguments are gone.
async::Task<void> openInDefaultApp(std::filesystem::path file);

}  // namespace ov
