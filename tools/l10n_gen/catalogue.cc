#include "tools/l10n_gen/catalogue.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace ov::l10n_gen {
namespace {

using nlohmann::ordered_json;

constexpr PluralCategory kCategories[] = {PluralCategory::zero, PluralCategory::one,
                                          PluralCategory::two,  PluralCategory::few,
                                          PluralCategory::many, PluralCategory::other};

// Counts over which a plural text must read correctly; CLDR's extra categories for millions
// (es, fr, it, pt "many") fall back to "other" by design.
constexpr long long kLargestCheckedCount = 1000;

bool categoryFromName(std::string_view name, PluralCategory& category) {
  for (PluralCategory c : kCategories) {
    if (text::pluralCategoryName(c) == name) {
      category = c;
      return true;
    }
  }
  return false;
}

bool isIdentifier(std::string_view name) {
  if (name.empty() || !(std::islower(static_cast<unsigned char>(name[0]))))
    return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Lower-case C++ keywords and names the generated class already uses.
bool isReservedName(std::string_view name) {
  static const std::set<std::string, std::less<>> reserved = {
      "alignas",   "alignof",  "and",      "asm",      "auto",     "bool",    "break",
      "case",      "catch",    "char",     "class",    "concept",  "const",   "constexpr",
      "continue",  "default",  "delete",   "do",       "double",   "else",    "enum",
      "explicit",  "export",   "extern",   "false",    "float",    "for",     "friend",
      "goto",      "if",       "inline",   "int",      "long",     "mutable", "namespace",
      "new",       "noexcept", "not",      "nullptr",  "operator", "or",      "private",
      "protected", "public",   "register", "requires", "return",   "short",   "signed",
      "sizeof",    "static",   "struct",   "switch",   "template", "this",    "throw",
      "true",      "try",      "typedef",  "typeid",   "typename", "union",   "unsigned",
      "using",     "virtual",  "void",     "volatile", "while",    "xor",     "localeName",
      "of",        "text"};
  return reserved.count(name) > 0;
}

std::set<PluralCategory> cldrKeywords(const std::string& language) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(
      icu::PluralRules::forLocale(icu::Locale(language.c_str()), status));
  std::set<PluralCategory> result;
  if (U_FAILURE(status) || !rules)
    return result;
  std::unique_ptr<icu::StringEnumeration> keywords(rules->getKeywords(status));
  if (U_FAILURE(status) || !keywords)
    return result;
  while (const char* keyword = keywords->next(nullptr, status)) {
    PluralCategory category;
    if (categoryFromName(keyword, category))
      result.insert(category);
  }
  return result;
}

PluralForms formsOf(const Message& message) {
  PluralForms forms;
  for (const Form& form : message.forms) {
    switch (form.category) {
      case PluralCategory::zero:
        forms.zero = true;
        break;
      case PluralCategory::one:
        forms.one = true;
        break;
      case PluralCategory::two:
        forms.two = true;
        break;
      case PluralCategory::few:
        forms.few = true;
        break;
      case PluralCategory::many:
        forms.many = true;
        break;
      case PluralCategory::other:
        break;
    }
  }
  return forms;
}

class Checker {
 public:
  Checker(std::vector<std::string>& problems) : problems_(problems) {}

  void problem(const std::string& language, const std::string& text) {
    problems_.push_back(language + ": " + text);
  }

  // Splits a text at its {placeholders}; every placeholder must name an argument of the key.
  std::vector<Piece> split(const std::string& language, const Key& key, const std::string& text) {
    std::vector<Piece> pieces;
    std::string fixed;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '}') {
        problem(language, key.name + ": unmatched '}' in \"" + text + "\"");
        continue;
      }
      if (c != '{') {
        fixed += c;
        continue;
      }
      std::size_t close = text.find('}', i);
      std::string name = close == std::string::npos ? "" : text.substr(i + 1, close - i - 1);
      bool known = std::any_of(key.arguments.begin(), key.arguments.end(),
                               [&](const Argument& a) { return a.name == name; });
      if (close == std::string::npos || !known) {
        problem(language,
                key.name + ": \"" + text + "\" has a '{' that opens no argument of the key");
        if (close == std::string::npos)
          close = text.size() - 1;
        fixed += text.substr(i, close - i + 1);
        i = close;
        continue;
      }
      if (!fixed.empty())
        pieces.push_back({false, std::move(fixed)});
      fixed.clear();
      pieces.push_back({true, name});
      i = close;
    }
    if (!fixed.empty())
      pieces.push_back({false, std::move(fixed)});
    return pieces;
  }

  void checkMessage(const std::string& language, const Key& key, Message& message) {
    for (Form& form : message.forms)
      form.pieces = split(language, key, form.source);

    const Argument* count = nullptr;
    for (const Argument& argument : key.arguments) {
      if (argument.kind == ArgumentKind::integer) {
        if (count) {
          problem(language, key.name + " has more than one integer argument");
        }
        count = &argument;
      }
    }

    // Counts that select each form; a form used for the count 1 only may write the digit itself.
    std::map<PluralCategory, std::set<long long>> countsOf;
    if (message.plural) {
      checkPluralForms(language, key, message, count);
      PluralForms forms = formsOf(message);
      for (long long n = 0; n <= kLargestCheckedCount; ++n) {
        countsOf[choosePluralForm(language, n, forms)].insert(n);
      }
    }

    for (const Form& form : message.forms) {
      for (const Argument& argument : key.arguments) {
        bool used = std::any_of(form.pieces.begin(), form.pieces.end(), [&](const Piece& p) {
          return p.isArgument && p.text == argument.name;
        });
        if (used)
          continue;
        bool onlyForOne = message.plural && argument.kind == ArgumentKind::integer &&
                          countsOf[form.category] == std::set<long long>{1};
        if (!onlyForOne) {
          std::string where =
              message.plural ? " form " + std::string(text::pluralCategoryName(form.category)) : "";
          problem(language, key.name + where + " does not insert {" + argument.name + "}");
        }
      }
    }
  }

  void checkPluralForms(const std::string& language, const Key& key, const Message& message,
                        const Argument* count) {
    if (!count) {
      problem(language, key.name + " has plural forms but no integer argument to choose them");
      return;
    }
    std::set<PluralCategory> keywords = cldrKeywords(language);
    std::set<PluralCategory> present;
    for (const Form& form : message.forms)
      present.insert(form.category);
    if (!present.count(PluralCategory::other)) {
      problem(language, key.name + " lacks the plural form other");
    }
    for (PluralCategory category : present) {
      if (!keywords.count(category)) {
        problem(language, key.name + " has the plural form " +
                              std::string(text::pluralCategoryName(category)) +
                              ", which the language's plural rules never choose");
      }
    }
    // A single "other" form serves every count; otherwise every category that whole numbers
    // reach needs its own form.
    if (present == std::set<PluralCategory>{PluralCategory::other})
      return;
    std::set<PluralCategory> reached;
    for (long long n = 0; n <= kLargestCheckedCount; ++n)
      reached.insert(text::pluralCategory(language, n));
    for (PluralCategory category : reached) {
      if (category != PluralCategory::other && !present.count(category)) {
        problem(language, key.name + " lacks the plural form " +
                              std::string(text::pluralCategoryName(category)));
      }
    }
  }

 private:
  std::vector<std::string>& problems_;
};

}  // namespace

LanguageFile readLanguageFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw CatalogueError("Cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  LanguageFile file = parseLanguageFile(path.stem().string(), text.str());
  file.path = path;
  return file;
}

LanguageFile parseLanguageFile(std::string language, const std::string& json) {
  LanguageFile file;
  file.language = std::move(language);
  const std::string& lang = file.language;

  std::set<std::string> seen;
  std::string duplicate;
  auto noteKeys = [&](int depth, ordered_json::parse_event_t event, ordered_json& parsed) {
    if (event == ordered_json::parse_event_t::key && depth == 1 &&
        !seen.insert(parsed.get<std::string>()).second && duplicate.empty()) {
      duplicate = parsed.get<std::string>();
    }
    return true;
  };
  ordered_json root;
  try {
    root = ordered_json::parse(json, noteKeys);
  } catch (const ordered_json::parse_error& e) {
    throw CatalogueError(lang + ": not valid JSON: " + e.what());
  }
  if (!duplicate.empty())
    throw CatalogueError(lang + ": the key " + duplicate + " appears twice");
  if (!root.is_object())
    throw CatalogueError(lang + ": the file must hold one JSON object");

  for (const auto& [name, value] : root.items()) {
    if (name.starts_with("@")) {
      if (!value.is_object()) {
        throw CatalogueError(lang + ": " + name +
                             " must map argument names to \"text\" or \"integer\"");
      }
      std::vector<Argument> arguments;
      for (const auto& [argument, kind] : value.items()) {
        if (kind != "text" && kind != "integer") {
          throw CatalogueError(lang + ": " + name + "." + argument +
                               " must be \"text\" or \"integer\"");
        }
        arguments.push_back(
            {argument, kind == "text" ? ArgumentKind::text : ArgumentKind::integer});
      }
      file.declarations.emplace_back(name.substr(1), std::move(arguments));
      continue;
    }
    Message message;
    message.key = name;
    if (value.is_string()) {
      message.forms.push_back({PluralCategory::other, value.get<std::string>(), {}});
    } else if (value.is_object() && !value.empty()) {
      message.plural = true;
      for (const auto& [categoryText, text] : value.items()) {
        PluralCategory category;
        if (!categoryFromName(categoryText, category) || !text.is_string()) {
          throw CatalogueError(
              lang + ": " + name + "." + categoryText +
              " must be a text of a plural form (zero, one, two, few, many, other)");
        }
        message.forms.push_back({category, text.get<std::string>(), {}});
      }
    } else {
      throw CatalogueError(lang + ": " + name + " must be a text or an object of plural forms");
    }
    file.messages.push_back(std::move(message));
  }
  return file;
}

Catalogue checkCatalogue(const std::vector<LanguageFile>& files,
                         const std::string& templateLanguage, std::vector<std::string>& problems) {
  Checker checker(problems);
  Catalogue catalogue;
  auto templateFile = std::find_if(files.begin(), files.end(), [&](const LanguageFile& f) {
    return f.language == templateLanguage;
  });
  if (templateFile == files.end()) {
    problems.push_back("no file for the template language " + templateLanguage);
    return catalogue;
  }

  std::map<std::string, std::vector<Argument>> declared(templateFile->declarations.begin(),
                                                        templateFile->declarations.end());
  std::set<std::string> keyNames;
  for (const Message& message : templateFile->messages) {
    if (!isIdentifier(message.key) || isReservedName(message.key)) {
      checker.problem(templateLanguage, message.key + " is not usable as a member name");
    }
    Key key{message.key, {}};
    if (auto it = declared.find(message.key); it != declared.end())
      key.arguments = it->second;
    for (const Argument& argument : key.arguments) {
      if (!isIdentifier(argument.name) || isReservedName(argument.name)) {
        checker.problem(templateLanguage,
                        message.key + ": " + argument.name + " is not usable as an argument name");
      }
    }
    keyNames.insert(key.name);
    catalogue.keys.push_back(std::move(key));
  }
  for (const auto& [name, arguments] : templateFile->declarations) {
    if (!keyNames.count(name))
      checker.problem(templateLanguage, "@" + name + " declares arguments of no key");
  }

  std::map<std::string, const Key*> keysByName;
  for (const Key& key : catalogue.keys)
    keysByName[key.name] = &key;

  for (const LanguageFile& file : files) {
    if (file.language != templateLanguage && !file.declarations.empty()) {
      checker.problem(file.language, "only " + templateLanguage + " declares arguments (@" +
                                         file.declarations.front().first + ")");
    }
    Translation translation{file.language, {}};
    for (Message message : file.messages) {
      auto key = keysByName.find(message.key);
      if (key == keysByName.end()) {
        checker.problem(file.language, "extra key " + message.key);
        continue;
      }
      checker.checkMessage(file.language, *key->second, message);
      translation.messages.emplace(message.key, std::move(message));
    }
    for (const Key& key : catalogue.keys) {
      if (!translation.messages.count(key.name))
        checker.problem(file.language, "missing key " + key.name);
    }
    catalogue.translations.push_back(std::move(translation));
  }
  return catalogue;
}

}  // namespace ov::l10n_gen
