#pragma once

#include <filesystem>
#include <string_view>

namespace ov::desktop {

// Replaces `file` with `bytes` so that readers see either the old or the new content, never a
// part: the bytes go to a temporary file beside it, which is flushed to disk and then renamed
// over `file`. On failure `file` is untouched, the temporary file is gone and std::system_error
// names the file. Temporaries of `file` left by a writer that was killed are removed first.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace ov::desktop
