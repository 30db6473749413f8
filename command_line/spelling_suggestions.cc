#include "command_line/spelling_suggestions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "encoding/cp437.h"
#include "encoding/utf8.h"
#include "lexicon/lexicon.h"

namespace command_line {
namespace {

constexpr std::size_t SHORT_WORD = 4;

// The letters without accents and letter case; the ligatures œ and æ as two letters,
// which Unicode does not decompose.
std::optional<std::u32string> Folded(std::string_view utf8) {
  auto folded = encoding::Normalized(utf8, encoding::NormalForm::FOLDED);
  if (!folded) return folded;
  std::u32string out;
  for (const char32_t c : *folded) {
    if (c == U'\u0153') {
      out += U"oe";
    } else if (c == U'\u00E6') {
      out += U"ae";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The code point and the folded letters of every CP437 byte, worked out once.
struct ByteLetters {
  std::array<char32_t, 256> code_point{};
  std::array<std::u32string, 256> folded;
  std::array<std::size_t, 256> folded_size{};
};

const ByteLetters& Letters() {
  static const ByteLetters letters = [] {
    ByteLetters l;
    for (int b = 0; b < 256; ++b) {
      const std::string_view glyph = encoding::Cp437Glyph(static_cast<std::uint8_t>(b));
      l.code_point[b] = encoding::CodePoints(glyph)->front();
      l.folded[b] = Folded(glyph).value_or(std::u32string());
      l.folded_size[b] = l.folded[b].size();
    }
    return l;
  }();
  return letters;
}

// The folded letters of every code point below FOLDED_TABLE_SIZE (all that French and its
// neighbours write), worked out once; others are folded when met.
constexpr char32_t FOLDED_TABLE_SIZE = 0x800;

const std::array<std::u32string, FOLDED_TABLE_SIZE>& FoldedTable() {
  static const auto table = [] {
    std::array<std::u32string, FOLDED_TABLE_SIZE> t;
    std::string utf8;
    for (char32_t cp = 0; cp < FOLDED_TABLE_SIZE; ++cp) {
      utf8.clear();
      encoding::AppendUtf8(utf8, cp);
      t[cp] = Folded(utf8).value_or(std::u32string());
    }
    return t;
  }();
  return table;
}

// Gives visit every code point of a UTF-8 text, U+FFFD for a byte that is not UTF-8.
template <class Visit>
void ForEachCodePoint(std::string_view utf8, Visit&& visit) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* const end = p + utf8.size();
  while (p < end) {
    const unsigned char c = *p;
    int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0 || end - p <= more) {
      visit(U'\uFFFD');
      ++p;
      continue;
    }
    char32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) cp = cp << 6 | (p[k] & 0x3F);
    visit(cp);
    p += more + 1;
  }
}

template <class Visit>
void ForEachFoldedLetter(std::string_view utf8, Visit&& visit) {
  const auto& table = FoldedTable();
  ForEachCodePoint(utf8, [&](char32_t cp) {
    if (cp < FOLDED_TABLE_SIZE) {
      for (const char32_t c : table[cp]) visit(c);
      return;
    }
    std::string one;
    encoding::AppendUtf8(one, cp);
    for (const char32_t c : Folded(one).value_or(std::u32string())) visit(c);
  });
}

}  // namespace

int SpellingDistance(std::u32string_view a, std::u32string_view b, int limit) {
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  // Three rows of the table of distances between prefixes: the one before the previous
  // is what a swap of two neighbours looks back to. Words are short: their rows fit on
  // the stack, as the index asks for many distances per word.
  constexpr int SMALL = 64;
  std::array<int, 3 * SMALL> small{};
  std::vector<int> large;
  int* rows = small.data();
  if (m + 1 > SMALL) {
    large.resize(3 * static_cast<std::size_t>(m + 1));
    rows = large.data();
  }
  int* before = rows;
  int* previous = rows + (m + 1);
  int* row = rows + 2 * (m + 1);
  for (int j = 0; j <= m; ++j) previous[j] = j;
  for (int i = 1; i <= n; ++i) {
    row[0] = i;
    int smallest = row[0];
    for (int j = 1; j <= m; ++j) {
      const int replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      int best = std::min({replace, previous[j] + 1, row[j - 1] + 1});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        best = std::min(best, before[j - 2] + 1);
      }
      row[j] = best;
      smallest = std::min(smallest, best);
    }
    if (smallest > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return std::min(previous[m], limit + 1);
}

std::optional<SpellingQuery> MakeSpellingQuery(std::string_view word) {
  auto folded = Folded(word);
  auto exact = encoding::Normalized(word, encoding::NormalForm::COMPOSED);
  if (!folded || !exact || folded->empty()) return std::nullopt;
  const int limit = folded->size() <= SHORT_WORD ? 1 : SUGGESTION_DISTANCE;
  return SpellingQuery{std::move(*folded), std::move(*exact), limit};
}

void FoldWritten(std::string_view written, lexicon::TextEncoding encoding, std::u32string& folded) {
  folded.clear();
  if (encoding == lexicon::TextEncoding::UTF8) {
    ForEachFoldedLetter(written, [&folded](char32_t c) { folded.push_back(c); });
    return;
  }
  const ByteLetters& letters = Letters();
  for (const unsigned char b : written) folded += letters.folded[b];
}

std::size_t FoldedSize(std::string_view written, lexicon::TextEncoding encoding) {
  std::size_t size = 0;
  if (encoding == lexicon::TextEncoding::UTF8) {
    ForEachFoldedLetter(written, [&size](char32_t) { ++size; });
    return size;
  }
  const ByteLetters& letters = Letters();
  for (const unsigned char b : written) size += letters.folded_size[b];
  return size;
}

void SuggestionRanking::Offer(std::uint32_t entry, int folded_distance) {
  const std::string_view written = lexicon_.Written(entry);
  // An earlier entry of the same form ranks before this one, wherever it stands.
  for (const Candidate& c : best_) {
    if (lexicon_.Written(c.entry) == written) return;
  }
  exact_.clear();
  if (lexicon_.encoding() == lexicon::TextEncoding::UTF8) {
    ForEachCodePoint(written, [this](char32_t cp) { exact_.push_back(cp); });
  } else {
    const ByteLetters& letters = Letters();
    for (const unsigned char b : written) exact_.push_back(letters.code_point[b]);
  }
  const Candidate candidate{folded_distance,
                            SpellingDistance(query_.exact, exact_, 2 * query_.limit + 2), entry};
  const auto rank = [](const Candidate& c) { return std::tie(c.folded, c.exact, c.entry); };
  if (best_.size() == SUGGESTION_COUNT && rank(candidate) >= rank(best_.back())) return;
  if (best_.size() == SUGGESTION_COUNT) best_.pop_back();
  best_.insert(
      std::upper_bound(best_.begin(), best_.end(), candidate,
                       [&](const Candidate& x, const Candidate& y) { return rank(x) < rank(y); }),
      candidate);
}

std::vector<std::uint32_t> SuggestionRanking::Entries() const {
  std::vector<std::uint32_t> entries;
  for (const Candidate& c : best_) entries.push_back(c.entry);
  return entries;
}

std::vector<std::uint32_t> SuggestSpellings(const lexicon::Lexicon& lexicon,
                                            std::string_view word) {
  const auto query = MakeSpellingQuery(word);
  if (!query) return {};
  SuggestionRanking ranking(lexicon, *query);
  const std::size_t word_size = query->folded.size();
  const auto limit = static_cast<std::size_t>(query->limit);
  std::u32string folded;
  for (std::uint32_t e = 0; e < lexicon.size(); ++e) {
    const std::string_view written = lexicon.Written(e);
    // Most forms differ in length by more than the limit: they are left before any
    // letters are folded.
    const std::size_t folded_size = FoldedSize(written, lexicon.encoding());
    if (std::max(folded_size, word_size) - std::min(folded_size, word_size) > limit) continue;
    FoldWritten(written, lexicon.encoding(), folded);
    const int distance = SpellingDistance(query->folded, folded, query->limit);
    if (distance <= query->limit) ranking.Offer(e, distance);
  }
  return ranking.Entries();
}

}  // namespace command_line
