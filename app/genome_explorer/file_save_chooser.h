#pragma once

#include "app/genome_explorer/genome_share.h"

namespace ov {

// The desktop's save-location dialog of the file-chooser plug-in, which asks before replacing an
// existing file.
SavePathChooser fileChooserSavePath(std::string title);

}  // namespace ov
