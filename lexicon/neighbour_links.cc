#include "lexicon/neighbour_links.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace lexicon {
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

// A key as its piece keeps it: the 32 bits of its hash below the piece's own (40 bits in
// all, so that a hash shared by chance stays rare among millions of keys), and its form
// with the kind in the top two bits. Eight bytes, not sixteen: the keys of a lexicon of
// every French form are most of the memory the links take while they are found.
struct Key {
  std::uint32_t hash;
  std::uint32_t form_and_kind;
  std::uint32_t form() const { return form_and_kind & FORM_MASK; }
  KeyKind kind() const { return static_cast<KeyKind>(form_and_kind >> KIND_SHIFT); }

  static constexpr int KIND_SHIFT = 30;
  static constexpr std::uint32_t FORM_MASK = (std::uint32_t{1} << KIND_SHIFT) - 1;
};

Key MakeKey(std::uint64_t hash, std::uint32_t form, KeyKind kind) {
  return {static_cast<std::uint32_t>(hash >> (32 - PIECE_BITS)),
          form | static_cast<std::uint32_t>(kind) << Key::KIND_SHIFT};
}

// The final mix of splitmix64: every bit of the input moves the top bits.
struct SplitMix {
  std::uint64_t operator()(std::uint64_t x) const {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9;
    x ^= x >> 27;
    x *= 0x94d049bb133111eb;
    return x ^ (x >> 31);
  }
};

// Calls emit(hash, kind) for every key of form. A form without phoneme i is hashed from
// the hashes of the phonemes before and after i (a polynomial in BASE), so that all keys
// of a form cost one pass over it each way.
template <typename Mix, typename Emit>
void ForEachKey(std::string_view form, OneApart apart, Mix mix, std::vector<std::uint64_t>& before,
                Emit emit) {
  const std::size_t n = form.size();
  const auto phoneme = [&](std::size_t i) { return static_cast<unsigned char>(form[i]) + 1u; };
  before.resize(n + 1);
  before[0] = 0;
  for (std::size_t i = 0; i < n; ++i) before[i + 1] = before[i] * BASE + phoneme(i);
  emit(mix(before[n] ^ WHOLE_SEED ^ n * LENGTH_STEP), KeyKind::WHOLE);
  std::uint64_t after = 0;  // the hash of the phonemes after i
  std::uint64_t power = 1;  // BASE to the number of them
  for (std::size_t i = n; i-- > 0;) {
    const std::uint64_t rest = before[i] * power + after;
    emit(mix(rest ^ REPLACEMENT_SEED ^ (i + 1) * POSITION_STEP ^ n * LENGTH_STEP),
         KeyKind::REPLACEMENT);
    // Deleting either of two equal phonemes side by side gives the same form, so the
    // second gives no key of its own.
    const bool deletion =
        apart == OneApart::ANYWHERE ? i == 0 || form[i] != form[i - 1] : i + 1 == n;
    if (deletion) emit(mix(rest ^ WHOLE_SEED ^ (n - 1) * LENGTH_STEP), KeyKind::DELETION);
    after += phoneme(i) * power;
    power *= BASE;
  }
}

// Every key of every form, dealt out by the top bits of the hash: piece p is
// [starts[p], starts[p + 1]). The keys are made twice, once to count each piece.
template <typename Mix>
std::vector<Key> DealtKeys(std::span<const std::string_view> forms, OneApart apart, Mix mix,
                           std::vector<std::size_t>& starts) {
  constexpr std::size_t PIECES = std::size_t{1} << PIECE_BITS;
  std::vector<std::uint64_t> before;
  starts.assign(PIECES + 1, 0);
  for (const std::string_view form : forms) {
    ForEachKey(form, apart, mix, before,
               [&](std::uint64_t hash, KeyKind) { ++starts[(hash >> (64 - PIECE_BITS)) + 1]; });
  }
  for (std::size_t p = 0; p < PIECES; ++p) starts[p + 1] += starts[p];
  // The form numbers fit beside the kind: a lexicon is bounded far below 2^30 forms.
  if (forms.size() > Key::FORM_MASK) throw std::length_error("too many forms to link");
  std::vector<Key> keys(starts[PIECES]);
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  for (std::uint32_t f = 0; f < forms.size(); ++f) {
    ForEachKey(forms[f], apart, mix, before, [&](std::uint64_t hash, KeyKind kind) {
      keys[next[hash >> (64 - PIECE_BITS)]++] = MakeKey(hash, f, kind);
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
  const int width = std::clamp(static_cast<int>(std::bit_width(piece.size())) - 1, 1, 32);
  const auto part = [&](const Key& k) { return k.hash >> (32 - width); };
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
      if (end - begin > 1) run(std::span<const Key>(&*begin, end - begin));
      begin = end;
    }
  }
}

// The forms side by side for the checks, which read them in the order of the hashes, at
// random: close together they stay in the caches.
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

// The pairs of forms that the runs of one hash link, both ways round: a pair is linked
// when the rule matches its forms, so a hash shared by chance links nothing. Only the
// replacement keys among themselves, and whole keys with deletion keys, can stand for a
// link; the other pairs of a run are not looked at.
class RunChecker {
 public:
  RunChecker(const CompactForms& forms, Rule rule) : forms_(forms), rule_(rule) {}

  void Check(std::span<const Key> run) {
    replacements_.clear();
    wholes_.clear();
    deletions_.clear();
    for (const Key& k : run) {
      (k.kind() == KeyKind::REPLACEMENT ? replacements_
       : k.kind() == KeyKind::WHOLE     ? wholes_
                                        : deletions_)
          .push_back(k.form());
    }
    for (std::size_t x = 0; x < replacements_.size(); ++x) {
      for (std::size_t y = x + 1; y < replacements_.size(); ++y) {
        LinkIfMatched(replacements_[x], replacements_[y]);
      }
    }
    for (const std::uint32_t shorter : wholes_) {
      for (const std::uint32_t longer : deletions_) LinkIfMatched(shorter, longer);
    }
  }

  std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs() { return pairs_; }

 private:
  void LinkIfMatched(std::uint32_t a, std::uint32_t b) {
    if (a == b || !Accepts(rule_, forms_[a], forms_[b])) return;
    pairs_.emplace_back(a, b);
    pairs_.emplace_back(b, a);
  }

  const CompactForms& forms_;
  Rule rule_;
  std::vector<std::uint32_t> replacements_, wholes_, deletions_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
};

// The links of each of count forms from the pairs, ascending, each once: a pair that two
// keys link (a hash shared by chance besides the real one) is kept once.
NeighbourLinks LinksOf(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                       std::size_t count) {
  NeighbourLinks result;
  result.starts.assign(count + 1, 0);
  for (const auto& [from, to] : pairs) ++result.starts[from + 1];
  for (std::size_t f = 0; f < count; ++f) result.starts[f + 1] += result.starts[f];
  result.links.resize(pairs.size());
  std::vector<std::uint32_t> next(result.starts.begin(), result.starts.end() - 1);
  for (const auto& [from, to] : pairs) result.links[next[from]++] = to;
  std::uint32_t kept = 0;
  for (std::size_t f = 0; f < count; ++f) {
    const auto first = result.links.begin() + result.starts[f];
    const auto last = result.links.begin() + result.starts[f + 1];
    std::sort(first, last);
    const auto unique_end = std::unique(first, last);
    result.starts[f] = kept;
    kept = static_cast<std::uint32_t>(std::copy(first, unique_end, result.links.begin() + kept) -
                                      result.links.begin());
  }
  result.starts[count] = kept;
  result.links.resize(kept);
  return result;
}

template <typename Mix>
NeighbourLinks Link(std::span<const std::string_view> given, Rule rule, Mix mix) {
  const CompactForms forms(given);
  RunChecker checker(forms, rule);
  {
    // The keys are let go before the links are laid out: the two are the most memory.
    std::vector<std::size_t> pieces;
    const std::vector<Key> keys = DealtKeys(given, OneApartOf(rule), mix, pieces);
    std::vector<Key> parted;
    std::vector<std::size_t> parts;
    for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
      const std::span<const Key> piece(keys.data() + pieces[p], pieces[p + 1] - pieces[p]);
      ForEachRun(piece, parted, parts,
                 [&checker](std::span<const Key> run) { checker.Check(run); });
    }
  }
  return LinksOf(checker.pairs(), forms.size());
}

}  // namespace

NeighbourLinks LinkNeighbours(std::span<const std::string_view> forms, Rule rule, KeyMix mix) {
  if (mix != nullptr) return Link(forms, rule, mix);
  return Link(forms, rule, SplitMix{});
}

}  // namespace lexicon
