#include "app/services/tester_lists.h"

namespace ov {

bool isTester(std::optional<std::string_view> email,
              const settings::InstallationSettings& settings) {
  return settings.testers().contains(email);
}

bool isForumTester(std::optional<std::string_view> email,
                   const settings::InstallationSettings& settings) {
  return isTester(email, settings) || settings.forumTesters().contains(email);
}

}  // namespace ov
