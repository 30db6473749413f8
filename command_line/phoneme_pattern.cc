#include "command_line/phoneme_pattern.h"

#include <re2/re2.h>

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
      const std::string_view codes = c == 'V' ? lexicon::VowelCodes() : lexicon::ConsonantCodes();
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
  RE2::Options options;
  options.set_posix_syntax(true);  // POSIX extended expressions, without Perl's classes
  options.set_longest_match(true);
  options.set_one_line(true);  // ^ and $ are the form's ends
  options.set_log_errors(false);
  // RE2 compiles to an automaton of bounded size and matches in time linear in the form:
  // no pattern, however its repeats nest, can make a match take long or memory run out.
  // It refuses what would need more, as it refuses back-references.
  options.set_max_mem(8 << 20);
  regex_ = std::make_unique<RE2>(ExpandPhonemeClasses(where), options);
  if (!regex_->ok()) problem_ = regex_->error();
}

PhonemePattern::~PhonemePattern() = default;

bool PhonemePattern::Matches(std::string_view phonetic) const {
  return RE2::PartialMatch(phonetic, *regex_);
}

}  // namespace command_line
