#pragma once

#include <optional>
#include <string>

namespace ov {

// What one data-download screen asks for and says: the uploaded data or the imputed data.
struct DataDownloadArguments {
  std::string custID;
  std::string reportType;
  std::string title;
  std::string itemName;
  std::string idleHeadline;
  std::string downloadLabel;
  std::string initiatedMessage;
  std::string description;
  std::optional<std::string> failedMessage;
  std::optional<std::string> readyMessage;

  // The download of the data the user uploaded; the failure text names the support address.
  static DataDownloadArguments uploadedData(std::string custID, const std::string& supportAddress);
  static DataDownloadArguments imputedData(std::string custID);
};

}  // namespace ov
