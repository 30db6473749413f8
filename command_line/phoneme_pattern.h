// --where: a POSIX extended regular expression matched against phonetic forms in the
// phoneme code, in which V stands for any vowel and C for any consonant (glides among
// them), also inside brackets: "^CV" is a form that starts with a consonant and a vowel.
// The code has no phoneme V or C, so nothing is lost.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace command_line {

// The expression compiled: V and C spelled out as the code's letters.
std::string ExpandPhonemeClasses(std::string_view where);

class PhonemePattern {
 public:
  // Compiles where; valid() tells whether it was taken, problem() why not.
  explicit PhonemePattern(std::string_view where);
  ~PhonemePattern();
  PhonemePattern(const PhonemePattern&) = delete;
  PhonemePattern& operator=(const PhonemePattern&) = delete;

  bool valid() const { return !problem_; }
  const std::optional<std::string>& problem() const { return problem_; }
  // Whether the pattern (valid) matches somewhere in phonetic.
  bool Matches(std::string_view phonetic) const;

 private:
  std::unique_ptr<re2::RE2> regex_;
  std::optional<std::string> problem_;
};

}  // namespace command_line
