#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ov {

// Text rules of the flow card: sentences, the opening that goes with a card's head, and the
// paragraphs of a text whose lines were wrapped by its source.

// Cut after ".", "!" or "?" before white space and a capital, except after the word "al.".
std::vector<std::string> kitSentences(const std::string& text);
// The leading sentences that fit in 180 characters, and the rest; the opening is empty when the
// first sentence alone is longer.
std::pair<std::string, std::string> kitOpening(const std::string& text);
// Paragraphs rebuilt from wrapped lines; sentences of 40 characters or more are kept only once.
std::vector<std::string> kitParagraphs(const std::string& text);

}  // namespace ov
