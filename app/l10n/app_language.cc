#include "app/l10n/app_language.h"

#include <algorithm>

#include "app/l10n/localization_scope.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/task_scope.h"

namespace ov {
namespace {

async::TaskScope& backgroundTasks() {
  // Never destroyed: a write started just before exit must not be cut off by static destruction.
  static auto* scope = new async::TaskScope("AppLanguage");
  return *scope;
}

}  // namespace

const std::vector<LanguageName>& AppLanguage::names() {
  static const std::vector<LanguageName> names = {
      {"en", "English"},  {"de", "Deutsch"},    {"es", "Español"},   {"fr", "Français"},
      {"it", "Italiano"}, {"nl", "Nederlands"}, {"pt", "Português"}, {"fi", "Suomi"},
      {"sv", "Svenska"},  {"pl", "Polski"},     {"hu", "Magyar"},    {"ru", "Русский"},
  };
  return names;
}

std::optional<std::string> AppLanguage::nameOf(std::string_view code) {
  const auto& all = names();
  auto it =
      std::find_if(all.begin(), all.end(), [&](const LanguageName& n) { return n.code == code; });
  if (it == all.end())
    return std::nullopt;
  return it->name;
}

ChosenLanguage& AppLanguage::chosen() {
  static ChosenLanguage chosen;
  return chosen;
}

async::Task<void> AppLanguage::load(LanguageStore& store) {
  std::optional<std::string> stored;
  try {
    auto reading = store.read();
    stored = co_await reading;
  } catch (...) {
    async::rethrowIfCancelled();
    co_return;  // an unreadable store means no choice
  }
  if (stored && nameOf(*stored))
    chosen().setValue(*stored);
}

async::Task<void> AppLanguage::set(LanguageStore& store, std::optional<std::string> code) {
  chosen().setValue(code);
  if (code) {
    auto writing = store.write(*code);
    co_await writing;
  } else {
    auto removing = store.remove();
    co_await removing;
  }
}

void AppLanguage::apply(LanguageStore& store, std::optional<std::string> code) {
  backgroundTasks().spawn(set(store, std::move(code)));
}

std::string AppLanguage::codeOf(const Gtk::Widget& context) {
  return LocalizationScope::of(context).language();
}

}  // namespace ov
