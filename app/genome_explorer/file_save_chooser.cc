/*
 * Asks the file-chooser channel for a save path and turns its callback reply into a result that a
 * coroutine can await.
 */
#include "app/genome_explorer/file_save_chooser.h"

#include <stdexcept>

#include "engine/method_channel.h"
#include "platform/async/completer.h"

namespace ov {

SavePathChooser fileChooserSavePath(std::string title) {
  return [title](std::string suggestedName) -> async::Task<std::optional<std::string>> {
    static const engine::MethodChannel channel("orvanta/file_chooser");
    async::Completer<engine::MethodResult> answer;
    // The callback completes its own copy of the completer, which resumes the wait below.
    channel.invokeMethod(
        "saveFile", {{"title", title}, {"suggestedName", suggestedName}},
        [answer](engine::MethodResult result) mutable { answer.complete(std::move(result)); });
    const engine::MethodResult result = co_await answer.wait();
    if (!result.ok())
      throw std::runtime_error(result.error().message);
    // A successful reply that is not a string, such as null, means no path; only a channel error
    // throws.
    if (!result.value().is_string())
      co_return std::nullopt;
    co_return result.value().get<std::string>();
  };
}

}  // namespace ov
