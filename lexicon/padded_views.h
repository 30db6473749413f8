// The first 16 bytes of a text looked at in one step, for texts followed by enough
// readable bytes that the look never leaves their buffer: the item reader's views (see
// ItemReader::VIEW_PADDING) and the passes' own copies, which keep that much room. What
// the look sees past a text's end has no meaning; callers mask it off. No loop, no call,
// and no branch that depends on the bytes, so that the passes decide most entries with
// nothing mispredicted.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexicon {

inline constexpr std::size_t LOOK_BYTES = 16;

// Bit k set where p[k] == c, for k below 16.
inline unsigned BytesEqualTo(const char* p, char c) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
#else
  unsigned bits = 0;
  for (std::size_t k = 0; k < LOOK_BYTES; ++k) bits |= static_cast<unsigned>(p[k] == c) << k;
  return bits;
#endif
}

// Bit k set where a[k] == b[k], for k below 16.
inline unsigned SameBytes(const char* a, const char* b) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
#else
  unsigned bits = 0;
  for (std::size_t k = 0; k < LOOK_BYTES; ++k) bits |= static_cast<unsigned>(a[k] == b[k]) << k;
  return bits;
#endif
}

// Bits 0 to n - 1, for n up to 32.
inline std::uint32_t FirstBits(std::size_t n) {
  return static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
}

}  // namespace lexicon
