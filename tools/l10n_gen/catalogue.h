#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/l10n/plural_choice.h"

namespace ov::l10n_gen {

// A catalogue file that cannot be read as a catalogue at all (bad JSON, wrong shape).
class CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ArgumentKind { text, integer };

struct Argument {
  std::string name;
  ArgumentKind kind;
};

// A text as fixed pieces and argument references, in the order they are joined.
struct Piece {
  bool isArgument = false;
  std::string text;  // the fixed text, or the argument's name
};

struct Form {
  PluralCategory category = PluralCategory::other;
  std::string source;  // the text as written in the file, with {placeholders}
  std::vector<Piece> pieces;
};

// A plain message has one form (category other); a plural one has one form per category.
struct Message {
  std::string key;
  bool plural = false;
  std::vector<Form> forms;
};

// One language file as read, before it is checked against the template language.
struct LanguageFile {
  std::string language;
  std::filesystem::path path;
  std::vector<Message> messages;                                            // file order
  std::vector<std::pair<std::string, std::vector<Argument>>> declarations;  // "@key" entries
};

struct Key {
  std::string name;
  std::vector<Argument> arguments;
};

struct Translation {
  std::string language;
  std::map<std::string, Message> messages;
};

struct Catalogue {
  std::vector<Key> keys;                  // in the template's order
  std::vector<Translation> translations;  // in the order of the files given
};

// Reads one file; the language is the file's name without ".json".
LanguageFile readLanguageFile(const std::filesystem::path& path);
LanguageFile parseLanguageFile(std::string language, const std::string& json);

// Checks every file against the template language (the only one that declares arguments) and
// builds the catalogue. Every problem found is added to problems; the catalogue is complete only
// when there are none.
Catalogue checkCatalogue(const std::vector<LanguageFile>& files,
                         const std::string& templateLanguage, std::vector<std::string>& problems);

}  // namespace ov::l10n_gen
