#include "pdf/xref_repair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/document.h"
#include "pdf/text_block.h"
#include "platform/assets/install_paths.h"
#include "tests/support/comma_decimal_locale.h"

namespace ov::pdf {
namespace {

// A file in cairo 1.16's shape: object 3 is listed at the offset of object 5 but never written.
std::string damagedFile() {
  std::string file = "%PDF-1.5\n";
  const auto at5 = file.size();
  file += "5 0 obj\n<< >>\nendobj\n";
  const auto at1 = file.size();
  file += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  const auto at2 = file.size();
  file += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  const auto xref = file.size();
  char line[32];
  file += "xref\n0 6\n0000000000 65535 f \n";
  for (auto at : {at1, at2, at5, at5, at5}) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
    file += line;
  }
  file +=
      "trailer\n<< /Size 6\n   /Root 1 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

TEST(XrefRepair, DefinesListedObjectsThatWereNeverWritten) {
  const std::string file = damagedFile();
  XrefRepair repair;
  // Fed in small pieces, as a streaming writer hands them on.
  for (std::size_t i = 0; i < file.size(); i += 7)
    repair.observe(file.data() + i, std::min<std::size_t>(7, file.size() - i));
  const std::string update = repair.update();
  ASSERT_FALSE(update.empty());
  EXPECT_NE(update.find("3 0 obj\nnull\nendobj\n"), std::string::npos);
  EXPECT_NE(update.find("4 0 obj\nnull\nendobj\n"), std::string::npos);
  EXPECT_EQ(update.find("5 0 obj"), std::string::npos);
  EXPECT_NE(update.find("/Root 1 0 R /Prev " + std::to_string(file.find("xref\n"))),
            std::string::npos);
  const std::string fixed = file + update;
  // The new section's address and each new object's entry point at what they name.
  const auto start = fixed.rfind("startxref\n");
  const auto xrefAt = std::stoull(fixed.substr(start + 10));
  EXPECT_EQ(fixed.compare(xrefAt, 5, "xref\n"), 0);
  const auto entry = fixed.find("3 1\n", xrefAt);
  ASSERT_NE(entry, std::string::npos);
  EXPECT_EQ(fixed.compare(std::stoull(fixed.substr(entry + 4, 10)), 8, "3 0 obj\n"), 0);
}

TEST(XrefRepair, LeavesSoundFilesAlone) {
  XrefRepair repair;
  std::string file = "%PDF-1.5\n1 0 obj\n<< >>\nendobj\nxref\n0 2\n0000000000 65535 f \n";
  file += "0000000009 00000 n \ntrailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n30\n%%EOF\n";
  repair.observe(file.data(), file.size());
  EXPECT_EQ(repair.update(), "");
  XrefRepair empty;
  EXPECT_EQ(empty.update(), "");
}

// Two links in running text, the second at a position with a fraction.
void addLinks(Document& doc) {
  pdf::Run run;
  run.body.push_back(richText({{"Source 1", TextStyle{10}, "https://example.org/a"},
                               {" and ", TextStyle{10}, ""},
                               {"Source 2", TextStyle{10}, "https://example.org/b"}}));
  doc.addRun(std::move(run));
}

bool qpdfAccepts(const std::filesystem::path& file) {
  const std::string command = "qpdf --check '" + file.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Every "/Rect [...]" of the file, in order.
std::vector<std::string> rectanglesOf(const std::string& pdf) {
  std::vector<std::string> found;
  for (auto at = pdf.find("/Rect"); at != std::string::npos; at = pdf.find("/Rect", at + 1))
    found.push_back(pdf.substr(at, pdf.find(']', at) - at + 1));
  return found;
}

std::filesystem::path scratchFolder() {
  const auto dir = std::filesystem::temp_directory_path() / "ov_xref_repair";
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(XrefRepair, DocumentsWithLinksPassQpdf) {
  if (std::system("qpdf --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "qpdf is not installed";
  FontProvider fonts(assets::programAssetsDir() / "fonts");
  Document doc({"links"}, FontTheme::helvetica(), fonts);
  addLinks(doc);
  const auto dir = scratchFolder();
  const auto saved = dir / "saved.pdf";
  std::ofstream(saved, std::ios::binary) << doc.savePdf();
  const auto streamed = dir / "streamed.pdf";
  {
    std::ofstream out(streamed, std::ios::binary);
    doc.writePdf(out);
  }
  for (const auto& file : {saved, streamed})
    EXPECT_TRUE(qpdfAccepts(file)) << file;
}

// GTK sets LC_NUMERIC from the environment: a PDF saved under German is the same PDF.
TEST(XrefRepair, LinksUnderCommaDecimalLocaleKeepTheirRectangles) {
  if (std::system("qpdf --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "qpdf is not installed";
  FontProvider fonts(assets::programAssetsDir() / "fonts");
  Document plain({"links"}, FontTheme::helvetica(), fonts);
  addLinks(plain);
  const std::vector<std::string> expected = rectanglesOf(plain.savePdf());
  ASSERT_EQ(expected.size(), 2u);

  testing::CommaDecimalLocale german;
  if (!german.active())
    GTEST_SKIP() << testing::CommaDecimalLocale::kMissing;
  Document doc({"links"}, FontTheme::helvetica(), fonts);
  addLinks(doc);
  const std::string pdf = doc.savePdf();
  const auto file = scratchFolder() / "german.pdf";
  std::ofstream(file, std::ios::binary) << pdf;
  EXPECT_TRUE(qpdfAccepts(file));
  EXPECT_EQ(rectanglesOf(pdf), expected);
  EXPECT_NE(pdf.find("(https://example.org/b)"), std::string::npos);
}

}  // namespace
}  // namespace ov::pdf
