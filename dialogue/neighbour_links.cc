#include "dialogue/neighbour_links.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <string>
#include <utility>

#include "dialogue/phonetic_comparison.h"

namespace dialogue {
namespace {

constexpr std::uint64_t BASE = 0x100000001b3;  // odd, so that its powers never vanish
constexpr std::uint64_t REPLACEMENT_SEED = 0x6a09e667f3bcc909;
constexpr std::uint64_t WHOLE_SEED = 0xbb67ae8584caa73b;  // whole and deletion keys alike
constexpr std::uint64_t POSITION_STEP = 0x9e3779b97f4a7c15;
constexpr std::uint64_t LENGTH_STEP = 0x3c6ef372fe94f82b;
// The keys are dealt out by their top PIECE_BITS bits into pieces that fit the caches,
// then each piece by its next bits into parts of a key or two.
constexpr int PIECE_BITS = 8;

enum class KeyKind : std::uint8_t { REPLACEMENT, WHOLE, DELETION };

struct Key {
  std::uint64_t hash;
  std::uint32_t form;
  KeyKind kind;
};

// The final mix of splitmix64: every bit of the input moves the top bits.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9;
  x ^= x >> 27;
  x *= 0x94d049bb133111eb;
  return x ^ (x >> 31);
}

// Calls emit(hash, kind) for every key of form. A form without phoneme i is hashed from
// the hashes of the phonemes before and after i (a polynomial in BASE), so that all keys
// of a form cost one pass over it each way.
template <typename Emit>
void ForEachKey(std::string_view form, Rule rule, std::vector<std::uint64_t>& before, Emit emit) {
  const std::size_t n = form.size();
  const auto phoneme = [&](std::size_t i) { return static_cast<unsigned char>(form[i]) + 1u; };
  before.resize(n + 1);
  before[0] = 0;
  for (std::size_t i = 0; i < n; ++i) before[i + 1] = before[i] * BASE + phoneme(i);
  emit(Mix(before[n] ^ WHOLE_SEED ^ n * LENGTH_STEP), KeyKind::WHOLE);
  std::uint64_t after = 0;  // the hash of the phonemes after i
  std::uint64_t power = 1;  // BASE to the number of them
  for (std::size_t i = n; i-- > 0;) {
    const std::uint64_t rest = before[i] * power + after;
    emit(Mix(rest ^ REPLACEMENT_SEED ^ (i + 1) * POSITION_STEP ^ n * LENGTH_STEP),
         KeyKind::REPLACEMENT);
    // Deleting either of two equal phonemes side by side gives the same form, so the
    // second gives no key of its own.
    const bool deletion =
        rule == Rule::NEIGHBOUR ? i == 0 || form[i] != form[i - 1] : i + 1 == n;
    if (deletion) emit(Mix(rest ^ WHOLE_SEED ^ (n - 1) * LENGTH_STEP), KeyKind::DELETION);
    after += phoneme(i) * power;
    power *= BASE;
  }
}

// Every key of every form, dealt out by the top bits of the hash: piece p is
// [starts[p], starts[p + 1]). The keys are made twice, once to count each piece.
std::vector<Key> DealtKeys(std::span<const std::string_view> forms, Rule rule,
                           std::vector<std::size_t>& starts) {
  constexpr std::size_t PIECES = std::size_t{1} << PIECE_BITS;
  std::vector<std::uint64_t> before;
  starts.assign(PIECES + 1, 0);
  for (const std::string_view form : forms) {
    ForEachKey(form, rule, before,
               [&](std::uint64_t hash, KeyKind) { ++starts[(hash >> (64 - PIECE_BITS)) + 1]; });
  }
  for (std::size_t p = 0; p < PIECES; ++p) starts[p + 1] += starts[p];
  std::vector<Key> keys(starts[PIECES]);
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  for (std::uint32_t f = 0; f < forms.size(); ++f) {
    ForEachKey(forms[f], rule, before, [&](std::uint64_t hash, KeyKind kind) {
      keys[next[hash >> (64 - PIECE_BITS)]++] = {hash, f, kind};
    });
  }
  return keys;
}

// Calls run(first, last) for every run of keys of one hash among piece, more than one key
// long: the piece is dealt out by the bits below the top ones, and the few keys of each
// part sorted.
template <typename Run>
void ForEachRun(std::span<const Key> piece, std::vector<Key>& parted,
                std::vector<std::size_t>& starts, Run run) {
  const int width = std::clamp(static_cast<int>(std::bit_width(piece.size())) - 1, 1,
                               64 - PIECE_BITS);
  const auto part = [&](const Key& k) { return (k.hash << PIECE_BITS) >> (64 - width); };
  const std::size_t parts = std::size_t{1} << width;
  starts.assign(parts + 1, 0);
  for (const Key& k : piece) ++starts[part(k) + 1];
  for (std::size_t q = 0; q < parts; ++q) starts[q + 1] += starts[q];
  parted.resize(piece.size());
  {
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const Key& k : piece) parted[next[part(k)]++] = k;
  }
  for (std::size_t q = 0; q < parts; ++q) {
    const auto first = parted.begin() + starts[q];
    const auto last = parted.begin() + starts[q + 1];
    if (last - first < 2) continue;
    std::sort(first, last, [](const Key& a, const Key& b) { return a.hash < b.hash; });
    for (auto begin = first; begin != last;) {
      auto end = begin + 1;
      while (end != last && end->hash == begin->hash) ++end;
      if (end - begin > 1) run(begin, end);
      begin = end;
    }
  }
}

// Whether a (a whole key) and b (a deletion key) are forms the rule links: b is a with one
// phoneme more (at the end, for sound).
bool OneLonger(std::string_view a, std::string_view b, Rule rule) {
  if (b.size() != a.size() + 1) return false;
  return rule == Rule::SOUND ? b.starts_with(a) : OneEditApart(a, b);
}

// Equal lengths, exactly one position different.
bool OneReplacementApart(std::string_view a, std::string_view b) {
  return a.size() == b.size() && a != b && WithinOnePhoneme(a, b);
}

class CompactForms {
 public:
  explicit CompactForms(std::span<const std::string_view> forms) {
    starts_.reserve(forms.size() + 1);
    starts_.push_back(0);
    for (const std::string_view form : forms) {
      text_ += form;
      starts_.push_back(text_.size());
    }
  }
  std::string_view operator[](std::uint32_t f) const {
    return std::string_view(text_).substr(starts_[f], starts_[f + 1] - starts_[f]);
  }
  std::size_t size() const { return starts_.size() - 1; }

 private:
  std::string text_;
  std::vector<std::size_t> starts_;
};

}  // namespace

NeighbourLinks LinkNeighbours(std::span<const std::string_view> given, Rule rule) {
  std::vector<std::size_t> pieces;
  const std::vector<Key> keys = DealtKeys(given, rule, pieces);
  // The forms side by side for the checks, which read them in the order of the hashes, at
  // random: close together they stay in the caches.
  const CompactForms forms(given);

  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  const auto link = [&pairs](std::uint32_t a, std::uint32_t b) {
    pairs.emplace_back(a, b);
    pairs.emplace_back(b, a);
  };
  // The keys of one hash by kind: only replacement keys among themselves, and whole keys
  // with deletion keys, can link forms.
  std::vector<std::uint32_t> replacements, wholes, deletions;
  const auto check = [&](std::vector<Key>::const_iterator begin,
                         std::vector<Key>::const_iterator end) {
    replacements.clear();
    wholes.clear();
    deletions.clear();
    for (auto k = begin; k != end; ++k) {
      (k->kind == KeyKind::REPLACEMENT ? replacements
       : k->kind == KeyKind::WHOLE     ? wholes
                                       : deletions)
          .push_back(k->form);
    }
    for (std::size_t x = 0; x < replacements.size(); ++x) {
      for (std::size_t y = x + 1; y < replacements.size(); ++y) {
        if (OneReplacementApart(forms[replacements[x]], forms[replacements[y]])) {
          link(replacements[x], replacements[y]);
        }
      }
    }
    for (const std::uint32_t shorter : wholes) {
      for (const std::uint32_t longer : deletions) {
        if (OneLonger(forms[shorter], forms[longer], rule)) link(shorter, longer);
      }
    }
  };
  std::vector<Key> parted;
  std::vector<std::size_t> parts;
  for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
    const std::span<const Key> piece(keys.data() + pieces[p], pieces[p + 1] - pieces[p]);
    ForEachRun(piece, parted, parts, check);
  }

  NeighbourLinks result;
  result.starts.assign(forms.size() + 1, 0);
  for (const auto& [from, to] : pairs) ++result.starts[from + 1];
  for (std::size_t f = 0; f < forms.size(); ++f) result.starts[f + 1] += result.starts[f];
  result.links.resize(pairs.size());
  std::vector<std::uint32_t> next(result.starts.begin(), result.starts.end() - 1);
  for (const auto& [from, to] : pairs) result.links[next[from]++] = to;
  // A pair two keys link (a hash shared by chance besides the real one) is kept once.
  std::uint32_t kept = 0;
  for (std::size_t f = 0; f < forms.size(); ++f) {
    const auto first = result.links.begin() + result.starts[f];
    const auto last = result.links.begin() + result.starts[f + 1];
    std::sort(first, last);
    const auto unique_end = std::unique(first, last);
    result.starts[f] = kept;
    kept = static_cast<std::uint32_t>(
        std::copy(first, unique_end, result.links.begin() + kept) - result.links.begin());
  }
  result.starts[forms.size()] = kept;
  result.links.resize(kept);
  return result;
}

}  // namespace dialogue
