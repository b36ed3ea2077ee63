#include "app/legacy_reports/pdf/kit_text.h"

#include <set>

#include "platform/text/regex.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

constexpr std::size_t kOpeningLimit = 180;
constexpr std::size_t kRepeatLength = 40;

const text::Regex& sentenceGap() {
  static const text::Regex regex(R"((?<!\bal\.)(?<=[.!?])\s+(?=[A-Z]))");
  return regex;
}

// Characters, not bytes.
std::size_t length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (!out.empty())
      out += ' ';
    out += parts[i];
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    out.push_back(std::string(text::trim(
        text.substr(start, end == std::string::npos ? std::string::npos : end - start))));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return out;
}

bool startsParagraph(const std::string& line) {
  if (line.empty())
    return true;
  const unsigned char c = line[0];
  return (c >= 'A' && c <= 'Z') || c == '"' || line.rfind("\u201C", 0) == 0;
}

}  // namespace

std::vector<std::string> kitSentences(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (const auto& gap : sentenceGap().findAll(text)) {
    std::string piece(text::trim(text.substr(start, gap.span().begin - start)));
    if (!piece.empty())
      out.push_back(std::move(piece));
    start = gap.span().end;
  }
  std::string last(text::trim(text.substr(start)));
  if (!last.empty())
    out.push_back(std::move(last));
  return out;
}

std::pair<std::string, std::string> kitOpening(const std::string& text) {
  const auto sentences = kitSentences(text);
  std::size_t total = 0;
  std::size_t taken = 0;
  for (; taken < sentences.size(); ++taken) {
    const std::size_t next = total + (taken > 0 ? 1 : 0) + length(sentences[taken]);
    if (next > kOpeningLimit)
      break;
    total = next;
  }
  return {joined(sentences, 0, taken), joined(sentences, taken, sentences.size())};
}

std::vector<std::string> kitParagraphs(const std::string& text) {
  static const text::Regex closing(R"([.!?:)\]]$)");
  static const text::Regex etAl(R"(\bal\.$)");
  const auto all = lines(text);
  std::vector<std::string> paragraphs;
  std::string current;
  auto close = [&] {
    if (!current.empty())
      paragraphs.push_back(std::move(current));
    current.clear();
  };
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string& line = all[i];
    if (line.empty()) {
      close();
      continue;
    }
    if (!current.empty())
      current += ' ';
    current += line;
    const bool nextStarts = i + 1 >= all.size() || startsParagraph(all[i + 1]);
    if (closing.contains(line) && !etAl.contains(line) && nextStarts)
      close();
  }
  close();

  std::set<std::string> seen;
  std::vector<std::string> out;
  for (const auto& paragraph : paragraphs) {
    std::vector<std::string> kept;
    for (auto& sentence : kitSentences(paragraph)) {
      if (length(sentence) >= kRepeatLength && !seen.insert(sentence).second)
        continue;
      kept.push_back(std::move(sentence));
    }
    if (!kept.empty())
      out.push_back(joined(kept, 0, kept.size()));
  }
  return out;
}

}  // namespace ov
