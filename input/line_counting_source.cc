#include "input/line_counting_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace input {

FetchResult LineCountingSource::Fetch(std::span<char> block) {
  const FetchResult got = inner_.Fetch(block);
  if (got.failure || got.count <= 0) return got;
  Count(block.data(), block.data() + got.count);
  if (data_bytes_ > limit_) return {0, {ReadFailure::What::OVER_LIMIT}};
  return got;
}

std::size_t LineCountingSource::LastLine() const {
  return line_ends_ + (after_cr_ ? 1 : 0) + (EndsWithLineEnd() || !any_ ? 0 : 1);
}

void LineCountingSource::Count(const char* begin, const char* end) {
  if (mark_seen_) return;
  if (const void* mark = std::memchr(begin, END_OF_FILE_MARK, end - begin)) {
    mark_seen_ = true;
    end = static_cast<const char*>(mark);
    if (end == begin) return;
  }
  // A CR that ended the previous block is a line end of its own unless LF follows.
  if (after_cr_ && *begin != LF) ++line_ends_;
  // Every LF and every CR but those of CR LF, the last byte's CR aside; in plain loops
  // over byte-wide sums that the compiler turns into many bytes at a time.
  const std::size_t n = static_cast<std::size_t>(end - begin);
  std::size_t lf = 0, cr = 0, cr_lf = 0;
  for (std::size_t at = 0; at < n; at += 255) {
    const std::size_t stop = std::min(n, at + 255);
    const std::size_t pair_stop = std::min(n - 1, stop);  // pairs begin before the last
    std::uint8_t lf_sum = 0, cr_sum = 0, cr_lf_sum = 0;
    for (std::size_t i = at; i < stop; ++i) lf_sum += begin[i] == LF;
    for (std::size_t i = at; i < pair_stop; ++i) {
      cr_sum += begin[i] == CR;
      cr_lf_sum += (begin[i] == CR) & (begin[i + 1] == LF);
    }
    lf += lf_sum;
    cr += cr_sum;
    cr_lf += cr_lf_sum;
  }
  last_ = end[-1];
  data_bytes_ += n;
  line_ends_ += lf + cr - cr_lf;
  after_cr_ = last_ == CR;
  any_ = true;
}

}  // namespace input
