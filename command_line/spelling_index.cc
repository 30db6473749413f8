// Building the deletion index and answering from it; see spelling_index.h.
#include "command_line/spelling_index.h"

#include <algorithm>
#include <bit>

#include "command_line/spelling_suggestions.h"
#include "lexicon/lexicon.h"

namespace command_line {
namespace {

static_assert(SUGGESTION_DISTANCE == 2, "the index files deletions of up to two letters");

// A string's hash is the sum of (letter + 1) * P^position modulo 2^64, so that the hash
// of the string with a letter deleted comes from its prefix sums at once: the letters
// after it move one position down, a product by the inverse of P (odd, so it has one).
constexpr std::uint64_t P = 0x100000001B3;
constexpr std::uint64_t InverseOf(std::uint64_t x) {
  std::uint64_t y = x;  // right in its lowest 3 bits; each step doubles them
  for (int i = 0; i < 6; ++i) y *= 2 - x * y;
  return y;
}
constexpr std::uint64_t Q = InverseOf(P);
static_assert(P * Q == 1);

// A filed string holds its form in the low bits and, above them, at least CHECK_BITS
// bits of its hash.
constexpr int CHECK_BITS = 8;

// The sum and the length, their bits spread so that any of them can pick a bucket.
std::uint64_t Mixed(std::uint64_t sum, std::size_t size) {
  std::uint64_t h = sum ^ (size * 0x9E3779B97F4A7C15);
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EB;
  return h ^ (h >> 31);
}

// Calls visit with the hash of s and of every string s becomes with up to deletions (at
// most 2) letters deleted. Where deleting either of two equal neighbours gives the same
// string, only the first is deleted, so most strings come once.
template <class Visit>
void ForEachDeletion(std::u32string_view s, int deletions, std::vector<std::uint64_t>& sums,
                     Visit&& visit) {
  const std::size_t n = s.size();
  sums.resize(n + 1);
  sums[0] = 0;
  std::uint64_t power = 1;
  for (std::size_t t = 0; t < n; ++t) {
    sums[t + 1] = sums[t] + (static_cast<std::uint64_t>(s[t]) + 1) * power;
    power *= P;
  }
  const std::uint64_t whole = sums[n];
  visit(Mixed(whole, n));
  if (deletions < 1) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && s[i] == s[i - 1]) continue;
    const std::uint64_t without_i = sums[i] + (whole - sums[i + 1]) * Q;
    visit(Mixed(without_i, n - 1));
    if (deletions < 2) continue;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (j > i + 1 && s[j] == s[j - 1]) continue;
      visit(Mixed(sums[i] + (sums[j] - sums[i + 1]) * Q + (whole - sums[j + 1]) * Q * Q, n - 2));
    }
  }
}

// How many strings ForEachDeletion gives at most for a string of n letters.
std::size_t DeletionsOf(std::size_t n) { return 1 + n + n * (n - 1) / 2; }

}  // namespace

SpellingIndex::SpellingIndex(const lexicon::Lexicon& lexicon) : lexicon_(lexicon) {
  const std::size_t n = lexicon.size();
  std::vector<std::size_t> starts(n + 1);  // of each entry's letters, and their end
  for (std::size_t e = 0; e < n; ++e)
    starts[e + 1] = starts[e] + FoldedSize(lexicon.Written(e), lexicon.encoding());
  letters_.reserve(starts[n]);
  std::u32string folded;
  for (std::size_t e = 0; e < n; ++e) {
    FoldWritten(lexicon.Written(e), lexicon.encoding(), folded);
    letters_ += folded;
  }
  // The keys are the letters' bytes; letters_ no longer moves.
  std::vector<std::pair<std::string_view, std::uint32_t>> filed(n);
  for (std::uint32_t e = 0; e < n; ++e) {
    filed[e] = {std::string_view(reinterpret_cast<const char*>(letters_.data() + starts[e]),
                                 (starts[e + 1] - starts[e]) * sizeof(char32_t)),
                e};
  }
  forms_.Build(filed);

  std::size_t strings = 0;
  for (std::uint32_t f = 0; f < forms_.size(); ++f) {
    const std::size_t size = Letters(f).size();
    if (size > LONG_FORM) {
      long_forms_.push_back(f);
    } else {
      strings += DeletionsOf(size);
    }
  }
  form_bits_ = std::max(1, static_cast<int>(std::bit_width(forms_.size())));
  if (strings > STRING_BUDGET || form_bits_ > 32 - CHECK_BITS) {
    // Nothing is filed, and nothing else kept: Suggest looks at every entry.
    letters_ = {};
    forms_ = {};
    long_forms_ = {};
    return;
  }
  stamps_.assign(forms_.size(), 0);
  File(strings);
}

std::uint32_t SpellingIndex::Filing(std::uint64_t hash, std::uint32_t form) const {
  return static_cast<std::uint32_t>(hash) << form_bits_ | form;
}

void SpellingIndex::File(std::size_t strings) {
  // Each bucket's strings counted, the counts summed up to where each bucket ends, then
  // each string placed before its bucket's end, which so moves down to the bucket's
  // start. The counts fit the processor's cache.
  bucket_bits_ = std::max(1, static_cast<int>(std::bit_width(strings / BUCKET_STRINGS)));
  const int shift = 64 - bucket_bits_;
  const auto each_string = [&](auto&& visit) {
    for (std::uint32_t f = 0; f < forms_.size(); ++f) {
      const std::u32string_view form = Letters(f);
      if (form.size() > LONG_FORM) continue;
      ForEachDeletion(form, SUGGESTION_DISTANCE, sums_,
                      [&](std::uint64_t hash) { visit(hash >> shift, Filing(hash, f)); });
    }
  };
  starts_.assign((std::size_t{1} << bucket_bits_) + 1, 0);
  each_string([&](std::uint64_t bucket, std::uint32_t) { ++starts_[bucket]; });
  std::uint32_t at = 0;
  for (std::uint32_t& start : starts_) start = at += start;
  filed_.resize(at);
  each_string(
      [&](std::uint64_t bucket, std::uint32_t filing) { filed_[--starts_[bucket]] = filing; });
}

std::u32string_view SpellingIndex::Letters(std::uint32_t form) const {
  const std::string_view key = forms_.Key(form);
  return {reinterpret_cast<const char32_t*>(key.data()), key.size() / sizeof(char32_t)};
}

void SpellingIndex::Consider(std::uint32_t form, const SpellingQuery& query,
                             SuggestionRanking& ranking) {
  if (stamps_[form] == stamp_) return;
  stamps_[form] = stamp_;
  const int distance = SpellingDistance(query.folded, Letters(form), query.limit);
  if (distance > query.limit) return;
  for (const std::uint32_t e : forms_.Values(form)) ranking.Offer(e, distance);
}

std::vector<std::uint32_t> SpellingIndex::Suggest(std::string_view word) {
  if (!filed()) return SuggestSpellings(lexicon_, word);
  const auto query = MakeSpellingQuery(word);
  if (!query) return {};
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
  SuggestionRanking ranking(lexicon_, *query);
  const std::size_t size = query->folded.size();
  const auto limit = static_cast<std::size_t>(query->limit);
  // Filed forms have at most LONG_FORM letters: a longer word reaches none of them.
  if (size <= LONG_FORM + limit) {
    // The memory is asked for every bucket's bounds, then for every bucket's strings,
    // before any is looked at, so that the waits overlap.
    const int shift = 64 - bucket_bits_;
    hashes_.clear();
    ForEachDeletion(query->folded, query->limit, sums_, [&](std::uint64_t hash) {
      hashes_.push_back(hash);
      __builtin_prefetch(starts_.data() + (hash >> shift));
    });
    for (const std::uint64_t hash : hashes_) {
      __builtin_prefetch(filed_.data() + starts_[hash >> shift]);
    }
    const std::uint32_t form_mask = (std::uint32_t{1} << form_bits_) - 1;
    for (const std::uint64_t hash : hashes_) {
      const std::uint32_t check = Filing(hash, 0);
      const std::size_t bucket = hash >> shift;
      for (std::uint32_t k = starts_[bucket]; k < starts_[bucket + 1]; ++k) {
        if ((filed_[k] & ~form_mask) == check) Consider(filed_[k] & form_mask, *query, ranking);
      }
    }
  }
  if (size + limit > LONG_FORM) {
    for (const std::uint32_t f : long_forms_) Consider(f, *query, ranking);
  }
  return ranking.Entries();
}

}  // namespace command_line
