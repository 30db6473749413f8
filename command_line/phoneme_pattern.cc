#include "command_line/phoneme_pattern.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lexicon/phoneme_code.h"

namespace command_line {
namespace {

// regcomp copies a repeated part once for each repeat it may take (x+ is x x*, x{2,5} five
// x), and a repeat of a repeat copies the copies, so that a short pattern such as
// a++++++++++++++++++++++ asks for gigabytes. A phonetic form has a few dozen phonemes at
// most: a pattern whose repeats would make more copies than this is refused before regcomp
// sees it. A long pattern without repeats costs no more than its length.
constexpr std::uint64_t MOST_COPIES = 1000;
constexpr std::uint64_t SATURATED = std::uint64_t{1} << 40;  // counts stop growing here

std::uint64_t Plus(std::uint64_t a, std::uint64_t b) { return std::min(a + b, SATURATED); }

std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
  if (b != 0 && a > SATURATED / b) return SATURATED;
  return a * b;
}

// The end of the bracket expression opened at where[open] (the index after its ]), or
// where.size() when it is not closed; [:alpha:], [=e=] and [.a.] inside are skipped whole.
std::size_t BracketEnd(std::string_view where, std::size_t open) {
  std::size_t i = open + 1;
  if (i < where.size() && where[i] == '^') ++i;
  if (i < where.size() && where[i] == ']') ++i;
  while (i < where.size() && where[i] != ']') {
    if (where[i] == '[' && i + 1 < where.size() &&
        std::string_view(":=.").find(where[i + 1]) != std::string_view::npos) {
      const std::size_t close = where.find(std::string{where[i + 1], ']'}, i + 2);
      if (close == std::string_view::npos) return where.size();
      i = close + 2;
      continue;
    }
    ++i;
  }
  return std::min(i + 1, where.size());
}

// How many repeats an interval {n}, {n,} or {n,m} at where[open] asks regcomp to copy, and
// the index after it; nothing when it is no interval (regcomp then says what is wrong).
std::optional<std::pair<std::uint64_t, std::size_t>> Interval(std::string_view where,
                                                              std::size_t open) {
  std::uint64_t numbers[2] = {0, 0};
  bool digits[2] = {false, false};
  int which = 0;
  for (std::size_t i = open + 1; i < where.size(); ++i) {
    const char c = where[i];
    if (c >= '0' && c <= '9') {
      numbers[which] = Plus(Times(numbers[which], 10), c - '0');
      digits[which] = true;
    } else if (c == ',' && which == 0) {
      which = 1;
    } else if (c == '}') {
      if (which == 1 && !digits[1]) return std::pair{numbers[0] + 1, i + 1};
      return std::pair{std::max<std::uint64_t>(numbers[which], 1), i + 1};
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The parts regcomp's tree would hold for the expanded expression.
std::uint64_t Parts(std::string_view where) {
  struct Group {
    std::uint64_t done = 0;  // the parts before the last one
    std::uint64_t last = 0;  // the last part, which a repeat applies to
  };
  std::vector<Group> groups(1);
  const auto start = [&](std::uint64_t parts) {
    Group& g = groups.back();
    g.done = Plus(g.done, g.last);
    g.last = parts;
  };
  for (std::size_t i = 0; i < where.size();) {
    const char c = where[i];
    if (c == '\\') {
      start(1);
      i += 2;
    } else if (c == '[') {
      start(1);
      i = BracketEnd(where, i);
    } else if (c == '(') {
      groups.emplace_back();
      ++i;
    } else if (c == ')' && groups.size() > 1) {
      const Group inner = groups.back();
      groups.pop_back();
      start(Plus(Plus(inner.done, inner.last), 1));
      ++i;
    } else if (c == '|') {
      start(0);
      ++i;
    } else if (c == '*' || c == '?') {
      if (groups.back().last == 0) start(1);  // a repeat of nothing is read as itself
      ++i;
    } else if (c == '+') {
      groups.back().last = Times(groups.back().last, 2);
      ++i;
    } else if (c == '{' && Interval(where, i)) {
      const auto [repeats, after] = *Interval(where, i);
      groups.back().last = Times(groups.back().last, repeats);
      i = after;
    } else {
      start(1);
      ++i;
    }
  }
  std::uint64_t parts = 0;
  for (const Group& g : groups) parts = Plus(parts, Plus(g.done, g.last));
  return parts;
}

// Whether where refers back to a group (\1 to \9): glibc's regexec then tries the
// group's every split, which took minutes for (.*)(.*)(.*)(.*)\4\3\2\1 over the lexicon.
bool RefersBack(std::string_view where) {
  for (std::size_t i = 0; i < where.size();) {
    if (where[i] == '[') {
      i = BracketEnd(where, i);
    } else if (where[i] == '\\') {
      if (i + 1 < where.size() && where[i + 1] >= '1' && where[i + 1] <= '9') return true;
      i += 2;
    } else {
      ++i;
    }
  }
  return false;
}

}  // namespace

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
  const std::string expanded = ExpandPhonemeClasses(where);
  if (RefersBack(expanded)) {
    problem_ = "Back-references are not taken (a match with them can take minutes)";
    return;
  }
  if (Parts(expanded) > Plus(expanded.size(), MOST_COPIES)) {
    problem_ = "Regular expression too big (its repeats would make more than " +
               std::to_string(MOST_COPIES) + " copies)";
    return;
  }
  const int error = regcomp(&regex_, expanded.c_str(), REG_EXTENDED | REG_NOSUB);
  if (error == 0) return;
  char text[256];
  regerror(error, &regex_, text, sizeof text);
  problem_ = text;
}

PhonemePattern::~PhonemePattern() {
  if (!problem_) regfree(&regex_);
}

bool PhonemePattern::Matches(std::string_view phonetic) {
  subject_.assign(phonetic);
  return regexec(&regex_, subject_.c_str(), 0, nullptr, 0) == 0;
}

}  // namespace command_line
