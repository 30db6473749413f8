// The phoneme code of the dictionaries (data/PHONEMES.md): one character a phoneme, and
// the IPA each stands for, both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexicon {

// Whether c is a phoneme of the code.
bool IsPhoneme(char c);
// The code's vowels and its consonants (glides among them), as the characters of a
// bracket expression.
std::string_view VowelCodes();
std::string_view ConsonantCodes();

// The IPA (UTF-8) of a form in the code; a character outside the code as it stands.
std::string IpaFromCode(std::string_view code);
// The code of IPA text (UTF-8): each phoneme's symbol, the nasal vowels with their
// combining tilde; g and ɡ, r and ʁ, ɑ and a alike; syllable dots, stress and length marks
// and blanks dropped. None when some symbol is not one of French's phonemes.
std::optional<std::string> CodeFromIpa(std::string_view ipa);

}  // namespace lexicon
