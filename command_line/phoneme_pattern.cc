#include "command_line/phoneme_pattern.h"

#include "lexicon/phoneme_code.h"

namespace command_line {

std::string ExpandPhonemeClasses(std::string_view where) {
  std::string out;
  bool in_brackets = false;
  for (std::size_t i = 0; i < where.size(); ++i) {
    const char c = where[i];
    if (c == '\\' && i + 1 < where.size() && !in_brackets) {
      out += where.substr(i, 2);
      ++i;
      continue;
    }
    if (!in_brackets && c == '[') {
      in_brackets = true;
      out += c;
      // A ] first (after a ^) is a member, not the end.
      if (i + 1 < where.size() && where[i + 1] == '^') out += where[++i];
      if (i + 1 < where.size() && where[i + 1] == ']') out += where[++i];
      continue;
    }
    if (in_brackets && c == ']') in_brackets = false;
    if (c == 'V' || c == 'C') {
      const std::string_view codes =
          c == 'V' ? lexicon::VowelCodes() : lexicon::ConsonantCodes();
      if (in_brackets) {
        out += codes;
      } else {
        out += '[';
        out += codes;
        out += ']';
      }
      continue;
    }
    out += c;
  }
  return out;
}

PhonemePattern::PhonemePattern(std::string_view where) {
  const std::string expanded = ExpandPhonemeClasses(where);
  const int error = regcomp(&regex_, expanded.c_str(), REG_EXTENDED | REG_NOSUB);
  if (error == 0) return;
  char text[256];
  regerror(error, &regex_, text, sizeof text);
  problem_ = text;
}

PhonemePattern::~PhonemePattern() {
  if (!problem_) regfree(&regex_);
}

bool PhonemePattern::Matches(std::string_view phonetic) {
  subject_.assign(phonetic);
  return regexec(&regex_, subject_.c_str(), 0, nullptr, 0) == 0;
}

}  // namespace command_line
