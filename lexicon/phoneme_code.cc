#include "lexicon/phoneme_code.h"

#include <array>
#include <span>

namespace lexicon {
namespace {

struct Symbol {
  char code;
  std::string_view ipa;
};

// The code's own symbols first (the IPA printed); the nasal vowels before their oral
// vowels, so that the longest symbol is read first.
constexpr std::array<Symbol, 36> SYMBOLS{{
    {'5', "\u025b\u0303"}, {'@', "\u0251\u0303"}, {'3', "\u0254\u0303"}, {'1', "\u0153\u0303"},
    {'a', "a"},  {'e', "e"},  {'E', "\u025b"}, {'i', "i"},  {'o', "o"},  {'O', "\u0254"},
    {'u', "u"},  {'y', "y"},  {'2', "\u00f8"}, {'9', "\u0153"}, {'#', "\u0259"},
    {'p', "p"},  {'b', "b"},  {'t', "t"},  {'d', "d"},  {'k', "k"},  {'g', "\u0261"},
    {'f', "f"},  {'v', "v"},  {'s', "s"},  {'z', "z"},  {'S', "\u0283"}, {'Z', "\u0292"},
    {'m', "m"},  {'n', "n"},  {'N', "\u0272"}, {'G', "\u014b"}, {'l', "l"},
    {'R', "\u0281"}, {'j', "j"},  {'w', "w"},  {'8', "\u0265"},
}};

// Other spellings of the same phonemes, read but never printed.
constexpr std::array<Symbol, 3> VARIANTS{{
    {'g', "g"}, {'R', "r"}, {'a', "\u0251"},
}};

// Marks that carry no phoneme: syllable dot, stress, length, the liaison tie, blanks.
constexpr std::array<std::string_view, 7> IGNORED{
    {".", "\u02c8", "\u02cc", "\u02d0", "\u203f", " ", "\t"}};

}  // namespace

bool IsPhoneme(char c) {
  for (const Symbol& s : SYMBOLS) {
    if (s.code == c) return true;
  }
  return false;
}

std::string_view VowelCodes() { return "aeEioOuy29#5@31"; }
std::string_view ConsonantCodes() { return "pbtdkgfvszSZmnNGlRjw8"; }

std::string IpaFromCode(std::string_view code) {
  std::string ipa;
  for (const char c : code) {
    bool known = false;
    for (const Symbol& s : SYMBOLS) {
      if (s.code != c) continue;
      ipa += s.ipa;
      known = true;
      break;
    }
    if (!known) ipa += c;
  }
  return ipa;
}

std::optional<std::string> CodeFromIpa(std::string_view ipa) {
  std::string code;
  while (!ipa.empty()) {
    std::size_t taken = 0;
    for (const std::string_view mark : IGNORED) {
      if (ipa.starts_with(mark)) taken = mark.size();
    }
    for (const std::span<const Symbol> table : {std::span<const Symbol>(SYMBOLS), std::span<const Symbol>(VARIANTS)}) {
      for (const Symbol& s : table) {
        if (taken != 0 || !ipa.starts_with(s.ipa)) continue;
        code += s.code;
        taken = s.ipa.size();
      }
    }
    if (taken == 0) return std::nullopt;
    ipa.remove_prefix(taken);
  }
  return code;
}

}  // namespace lexicon
