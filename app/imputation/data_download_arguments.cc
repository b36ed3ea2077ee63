/*
 * Fills in the report type and the wording for the two downloads of genome data, one for the
 * uploaded file and one for the imputed data. The values are listed by position, and most are
 * strings, so a swapped pair would still compile and only show up as wrong text on the screen.
 */
#include "app/imputation/data_download_arguments.h"

#include <utility>

namespace ov {

DataDownloadArguments DataDownloadArguments::uploadedData(std::string custID,
                                                          const std::string& supportAddress) {
  return {std::move(custID),
          "normal_data_download",
          "Your Uploaded Genome Data",
          "Uploaded data",
          "Start Uploaded Data Download",
          "Download Uploaded Data",
          "Uploaded data download initiated. It is usually ready within a minute.",
          "This is the genome data you uploaded, in Orvanta's normalized format: a gzipped "
          "tab-separated file (rsid, chromosome, genotype). It is not a byte-for-byte copy of the "
          "original file. The download link, once ready, will expire in 7 days.",
          "Your data file isn't available yet. Please contact " + supportAddress + ".",
          std::nullopt};
}

// The reverse of the uploaded data in its optional texts: there is a message for a ready download
// but none for a failed one, so after a failure the view shows only the headline, description and
// button.
DataDownloadArguments DataDownloadArguments::imputedData(std::string custID) {
  return {std::move(custID),
          "imputed_data_download",
          "Imputed Data Download",
          "Imputed data",
          "Start Imputed Data Download",
          "Download Imputed Data",
          "Imputed data download initiated. This may take 3\u20135 hours due to Deep Archive "
          "retrieval.",
          "Restoration may take 3-5 hours due to AWS S3 Glacier/Deep Archive retrieval. The "
          "download link, once ready, will expire in 7 days.",
          std::nullopt,
          "Your imputed data is ready to download. The download link expires 7 days after it was "
          "issued."};
}

}  // namespace ov
