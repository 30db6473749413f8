/*
 * Reads argv into a CommandOptions that says what the program is to do, or into a USAGE_ERROR one
 * carrying the message. A getopt_long loop stores each value in the query and notes in Given which
 * options were typed. What depends on several options waits until the loop ends: the contrast, the
 * words, the --serve checks, the clashes and finally the action. The small parsers return nothing
 * for a bad value, and ReadCommandLine turns that into a refusal. Nothing is printed here, and
 * neither the dictionary nor standard input is opened.
 */
#include "command_line/command_options.h"

#include <getopt.h>

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "encoding/printable.h"
#include "lexicon/phoneme_code.h"

#ifndef VOXIBAR_VERSION
#error "VOXIBAR_VERSION is set by the build"
#endif

namespace command_line {

// The option names, accepted values and defaults are written out by hand here, so a change to
// LONG_OPTIONS or to one of the parsers has to be repeated in this text.
const std::string_view HELP_TEXT =
    "Usage: voxibar [OPTION]... [WORD]...\n"
    "List the French words that sound like each WORD, from the phonetic dictionary.\n"
    "With no WORD, run the full-screen program on the same dictionary (see -d).\n"
    "\n"
    "Rows are TSV in UTF-8; with several WORDs, or with -, each row starts with WORD\n"
    "and a tab.  A WORD of - reads words from standard input, one per line, blanks\n"
    "around them dropped.  A WORD written /CODE/ is a pronunciation in the phoneme\n"
    "code of the dictionary (/b3/ for bon) instead of a spelling.\n"
    "\n"
    "What is listed:\n"
    "  -r, --rule=RULE        the matches of each WORD (default: sound):\n"
    "                           sound      one phoneme replaced, or one more or less\n"
    "                                      at the end; the word itself included (the\n"
    "                                      full-screen program's listing)\n"
    "                           neighbour  one phoneme replaced, added or deleted\n"
    "                                      anywhere; not the word nor its homophones\n"
    "                           substitution, addition, deletion\n"
    "                                      the neighbours of that kind only\n"
    "                           homophone  the same phonemes; not the word itself\n"
    "                           rhyme      the same last vowel and all after it,\n"
    "                                      the richest first; not the word itself\n"
    "                           cohort     the same first phonemes (--onset)\n"
    "                           carrier    longer words that hold the word's phonemes\n"
    "                           embedded   shorter words inside the word's phonemes\n"
    "      --onset=N          cohort: the first N phonemes shared (default 2)\n"
    "      --rhyme=N          rhyme, with at least N final phonemes shared\n"
    "      --contrast=A:B     minimal pairs: words that differ from WORD only in A\n"
    "                           against B at one position; with no WORD, every pair\n"
    "                           of the dictionary\n"
    "  -a, --all              every word of the dictionary as a WORD\n"
    "  -t, --table            one row of measures per WORD (see the manual)\n"
    "  -c, --count            print only the number of matches\n"
    "  -u, --unit=UNIT        what a match is: word (a written form, once; the\n"
    "                           default), pronunciation, or entry\n"
    "\n"
    "Which matches, in which order:\n"
    "      --syllables=N      N syllables (vowels); N-M, N- and -M for ranges\n"
    "      --class=LIST       word classes, comma-separated codes (NM,VB)\n"
    "      --min-freq=F       a frequency of at least F per million\n"
    "      --where=REGEX      phonemes matching REGEX (POSIX extended; V any vowel,\n"
    "                           C any consonant); with no WORD, the dictionary's\n"
    "                           words that match\n"
    "      --sort=ORDER       dictionary (default), frequency or alpha\n"
    "      --limit=N          at most N matches per WORD\n"
    "\n"
    "Input and output:\n"
    "  -i, --ignore-case      a WORD not found as typed is looked up without letter\n"
    "                           case (accents kept)\n"
    "      --ipa              read /CODE/ and print phonemes in IPA\n"
    "  -p, --phonemes         add a tab and the phonemes after each match\n"
    "  -l, --long             add the class, the frequency and what changed\n"
    "      --header           print a row of column names first\n"
    "  -d, --dictionary=FILE  read FILE, a lexicon table (lexicon.tsv) or a dico.txt,\n"
    "                           told apart by its content; by default the first\n"
    "                           of ./lexicon.tsv, ./dico.txt, the installed\n"
    "                           share/voxibar/lexicon.tsv and share/voxibar/dico.txt\n"
    "      --encoding=ENC     the written forms of FILE: auto (default: UTF-8 when\n"
    "                           its bytes are UTF-8), utf-8 or cp437\n"
    "      --serve[=[ADDRESS:]PORT]\n"
    "                         serve the dictionary as a page and a JSON API on\n"
    "                           ADDRESS (default 127.0.0.1) and PORT (default 8646;\n"
    "                           0: any free port) until Ctrl-C; open the address\n"
    "                           it prints in a browser\n"
    "  -v, --verbose          name the dictionary read, and its entries, on stderr\n"
    "  -h, --help             display this help and exit\n"
    "  -V, --version          output version information and exit\n"
    "\n"
    "Exit status: 0 if every WORD was found, 1 if some WORD was not (it is named on\n"
    "standard error with the closest spellings), 2 for a usage error, a dictionary\n"
    "that cannot be read or output that cannot be written.\n"
    "\n"
    "Full documentation: man voxibar\n";

// VOXIBAR_VERSION is joined to its neighbours as adjacent string literals, so the build must
// define it with its quotes.
const std::string_view VERSION_TEXT =
    "voxibar " VOXIBAR_VERSION
    "\n"
    "Copyright (C) 2026 VOXIBAR developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Run writes this as it is after the error message, hence the line end inside the text.
const std::string_view TRY_HELP = "Try 'voxibar --help' for more information.\n";

namespace {

// Options with a long name only.
enum LongOnly : int {
  // Values start at 256, above any character, so a long-only option can't be taken for a short
  // one. IsOption tests the range from ONSET to ENCODING: a new option that takes no argument or
  // requires one belongs between these two.
  ONSET = 256,
  RHYME,
  CONTRAST,
  SYLLABLES,
  CLASS,
  MIN_FREQ,
  WHERE,
  SORT,
  LIMIT,
  IPA,
  HEADER,
  ENCODING,
  SERVE,
};

// A leading ':' makes getopt_long tell a missing argument (':') from an unknown option.
constexpr char SHORT_OPTIONS[] = ":r:atcu:ipld:vhV";
// One option a line, as getopt_long's manual lists them (clang-format would pack them).
// clang-format off
constexpr option LONG_OPTIONS[] = {
    {"rule", required_argument, nullptr, 'r'},
    {"onset", required_argument, nullptr, ONSET},
    {"rhyme", required_argument, nullptr, RHYME},
    {"contrast", required_argument, nullptr, CONTRAST},
    {"all", no_argument, nullptr, 'a'},
    {"table", no_argument, nullptr, 't'},
    {"count", no_argument, nullptr, 'c'},
    {"unit", required_argument, nullptr, 'u'},
    {"syllables", required_argument, nullptr, SYLLABLES},
    {"class", required_argument, nullptr, CLASS},
    {"min-freq", required_argument, nullptr, MIN_FREQ},
    {"where", required_argument, nullptr, WHERE},
    {"sort", required_argument, nullptr, SORT},
    {"limit", required_argument, nullptr, LIMIT},
    {"ignore-case", no_argument, nullptr, 'i'},
    {"ipa", no_argument, nullptr, IPA},
    {"phonemes", no_argument, nullptr, 'p'},
    {"long", no_argument, nullptr, 'l'},
    {"header", no_argument, nullptr, HEADER},
    {"dictionary", required_argument, nullptr, 'd'},
    {"encoding", required_argument, nullptr, ENCODING},
    {"verbose", no_argument, nullptr, 'v'},
    {"serve", optional_argument, nullptr, SERVE},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// clang-format on

std::string Quoted(std::string_view text) {
  // The argument may hold any bytes, so it is made printable before it goes into a message.
  std::string out = "'";
  encoding::AppendPrintable(out, text);
  return out + "'";
}

// Starts from fresh options, so nothing read before the mistake reaches the caller along with the
// error.
CommandOptions Refused(std::string message) {
  CommandOptions refused;
  refused.action = Action::USAGE_ERROR;
  refused.error = std::move(message);
  return refused;
}

// The long name of the option whose value is c.
std::string LongName(int c) {
  // Short options are found too, since both spellings share one value: 'r' gives "--rule". The
  // null test skips the closing row of the table, which has no name.
  for (const option& o : LONG_OPTIONS) {
    if (o.name != nullptr && o.val == c) return std::string("--") + o.name;
  }
  return {};
}

// Tells a known option that was misused from an unknown one, going by the value getopt_long left
// in optopt.
bool IsOption(int c) {
  // SERVE is outside the range because its argument is optional, so getopt_long never rejects one
  // given to it.
  if (c >= ONSET && c <= ENCODING) return true;
  // The ':' characters in SHORT_OPTIONS mark arguments and are no option, so they are excluded
  // before the search.
  return c > 0 && c < 256 && c != ':' &&
         std::string_view(SHORT_OPTIONS).find(static_cast<char>(c)) != std::string_view::npos;
}

// Names the long option even when the short one was typed: -r foo gives "invalid argument 'foo'
// for '--rule'" and then the valid values.
std::string Invalid(int c, std::string_view argument, std::string_view valid) {
  return "invalid argument " + Quoted(argument) + " for " + Quoted(LongName(c)) +
         " (valid: " + std::string(valid) + ")";
}

// The value named name among names.
template <class Value>
std::optional<Value> Named(std::string_view name,
                           std::initializer_list<std::pair<std::string_view, Value>> names) {
  // The match is exact and depends on letter case: neither "Word" nor "words" is found when the
  // name is "word".
  for (const auto& [known, value] : names) {
    if (known == name) return value;
  }
  return std::nullopt;
}

// A whole decimal number of at most max.
std::optional<std::size_t> Number(std::string_view text, std::size_t max) {
  std::size_t value = 0;
  // Nine digits at most keep the sum below 1000000000, so it can't overflow before it is compared
  // with max. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (const char c : text) {
    // Signs, blanks and decimal points are refused along with letters, so "-5", "+5" and "5.0" are
    // no numbers while "007" is 7.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// Small enough for an int of 32 bits, which the casts in Syllables rely on.
constexpr std::size_t NUMBER_MAX = 100000000;

// Reads a single number or a range: "3" gives 3 to 3, "2-4" gives 2 to 4. An open side, as in "2-"
// or "-3", keeps the default that SyllableRange has for it.
std::optional<SyllableRange> Syllables(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    const auto n = Number(text, NUMBER_MAX);
    if (!n) return std::nullopt;
    return SyllableRange{static_cast<int>(*n), static_cast<int>(*n)};
  }
  SyllableRange range;
  // Splits at the first dash only. In "1-2-3" the upper part is "2-3", which Number refuses
  // because of its dash.
  const std::string_view low = text.substr(0, dash), high = text.substr(dash + 1);
  // A lone "-" sets no bound and is refused.
  if (low.empty() && high.empty()) return std::nullopt;
  if (!low.empty()) {
    const auto n = Number(low, NUMBER_MAX);
    if (!n) return std::nullopt;
    range.min = static_cast<int>(*n);
  }
  if (!high.empty()) {
    const auto n = Number(high, NUMBER_MAX);
    if (!n) return std::nullopt;
    range.max = static_cast<int>(*n);
  }
  // Catches a reversed range such as "4-2", which no word could satisfy.
  if (range.min > range.max) return std::nullopt;
  return range;
}

std::optional<double> Frequency(std::string_view text) {
  // An empty text has to be refused before strtod, which would return 0 with end on the final
  // null, just as for a valid number.
  if (text.empty() || text.size() > 30) return std::nullopt;
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Trailing characters leave end short of the null. Writing !(value >= 0) refuses NaN as well as
  // negatives, since every comparison with NaN is false, and the upper limit refuses infinity.
  if (*end != '\0' || !(value >= 0) || value > 1e9) return std::nullopt;
  return value;
}

// Splits a comma-separated list of two-capital codes: "NM,VB" gives two strings. A single bad code
// refuses the whole list.
std::optional<std::vector<std::string>> Classes(std::string_view text) {
  std::vector<std::string> classes;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view one = text.substr(0, comma);
    // An empty piece fails the length test, so "", "NM," and "NM,,VB" are all refused. The casts
    // are needed because isupper is undefined for negative char values.
    if (one.size() != 2 || !std::isupper(static_cast<unsigned char>(one[0])) ||
        !std::isupper(static_cast<unsigned char>(one[1]))) {
      return std::nullopt;
    }
    classes.emplace_back(one);
    // With no comma left, the piece just stored was the last one. This is the loop's only
    // successful way out.
    if (comma == std::string_view::npos) return classes;
    text.remove_prefix(comma + 1);
  }
}

// A:B of two phonemes, in the code or in IPA.
std::optional<Contrast> ContrastOf(std::string_view text, bool ipa) {
  // The first colon separates the two sides: "p:b" gives the contrast of p with b, provided both
  // are phonemes of the code.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto phoneme = [ipa](std::string_view one) -> std::optional<char> {
    std::optional<std::string> code;
    if (ipa) {
      // An IPA symbol can take several bytes, so it is converted first and the length test below
      // applies to the code, where a phoneme is one char.
      code = lexicon::CodeFromIpa(one);
    } else {
      code = std::string(one);
    }
    // Refuses an unreadable IPA text, an empty side, a side of several phonemes and a character
    // that is no phoneme.
    if (!code || code->size() != 1 || !lexicon::IsPhoneme((*code)[0])) return std::nullopt;
    return (*code)[0];
  };
  const auto a = phoneme(text.substr(0, colon)), b = phoneme(text.substr(colon + 1));
  // A phoneme set against itself would distinguish no words, so "p:p" is refused.
  if (!a || !b || *a == *b) return std::nullopt;
  return Contrast{*a, *b};
}

// The options given, for the checks of those that cannot go together.
struct Given {
  // The query alone can't tell an option typed with its default value from one left out.
  // --rule=sound, for instance, still clashes with --table, and that is known only from these
  // flags.
  bool rule = false, onset = false, rhyme = false, contrast = false, count = false, table = false,
       phonemes = false, long_rows = false, unit = false, filters = false, sort = false,
       limit = false, answering = false;
  std::string contrast_text;
};

// The first pair of options that cannot go together, as a message; none when they can.
std::optional<std::string> Clash(const CommandOptions& options, const Given& given) {
  // The tests run in order and the first that holds gives the message, so a line with several
  // clashes reports just one of them.
  const Query& q = options.query;
  const auto both = [](std::string_view a, std::string_view b) {
    return "options '" + std::string(a) + "' and '" + std::string(b) + "' cannot go together";
  };
  // The query's report keeps only the later of -c and -t, so this clash can be seen only in the
  // flags.
  if (given.count && given.table) return both("--count", "--table");
  if (given.count && given.phonemes) return both("--count", "--phonemes");
  if (given.count && given.long_rows) return both("--count", "--long");
  if (given.table && given.phonemes) return both("--table", "--phonemes");
  if (given.table && given.long_rows) return both("--table", "--long");
  if (given.table && given.rule) return both("--table", "--rule");
  if (given.table && given.contrast) return both("--table", "--contrast");
  if (given.table && (given.sort || given.limit)) {
    return both("--table", given.sort ? "--sort" : "--limit");
  }
  // The --contrast tests come before the --onset one below, so --contrast with --onset is reported
  // as that pair and not as a missing --rule=cohort.
  if (given.contrast && given.rule) return both("--contrast", "--rule");
  if (given.contrast && given.rhyme) return both("--contrast", "--rhyme");
  if (given.contrast && given.onset) return both("--contrast", "--onset");
  // Compares the final relation, not the flags, so --rule=rhyme --rhyme=2 is accepted in either
  // order, while --rule=cohort --rhyme=2 is refused.
  if (given.rhyme && q.relation != lexicon::Relation::RHYME) return both("--rhyme", "--rule");
  // The message depends on whether a rule was typed: a wrong one is named as a clash, a missing
  // one is asked for.
  if (given.onset && q.relation != lexicon::Relation::COHORT) {
    return given.rule ? both("--onset", "--rule") : "option '--onset' needs '--rule=cohort'";
  }
  // A "-" counts as a WORD here as well, so --all can't be combined with words from standard
  // input.
  if (options.all_words && !options.words.empty()) {
    return std::string("option '--all' takes no WORD");
  }
  return std::nullopt;
}

}  // namespace

// Returns at the first mistake, so only that one is reported. When an option is repeated, the last
// value stands.
CommandOptions ReadCommandLine(int argc, char** argv) {
  CommandOptions options;
  Query& q = options.query;
  Given given;
  bool serving = false;
  // Silences getopt_long's own messages, since the text of a refusal is built here and printed by
  // the caller.
  opterr = 0;
  optind = 0;  // a fresh scan, also when called again
  for (;;) {
    // The GNU function moves words behind the options as it scans, so options may follow words. A
    // "--" ends the options, and what comes after it is taken as words.
    const int c = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr);
    if (c == -1) break;
    // Only -d, --encoding, --serve, -h and -V leave this false. Any other option asks for an
    // answer, which later requires something to answer and rules out --serve.
    given.answering =
        given.answering || (c != 'd' && c != ENCODING && c != SERVE && c != 'h' && c != 'V');
    switch (c) {
      case 'r': {
        const auto relation = lexicon::RelationNamed(optarg);
        if (!relation) {
          return Refused(Invalid(c, optarg,
                                 "sound, neighbour, substitution, addition, deletion, "
                                 "homophone, rhyme, cohort, carrier, embedded"));
        }
        q.relation = *relation;
        given.rule = true;
        break;
      }
      case ONSET: {
        const auto n = Number(optarg, NUMBER_MAX);
        // Number accepts 0, so the lower bound of 1 is tested here.
        if (!n || *n == 0) return Refused(Invalid(c, optarg, "a whole number from 1"));
        q.parameters.onset = *n;
        given.onset = true;
        break;
      }
      case RHYME: {
        const auto n = Number(optarg, NUMBER_MAX);
        if (!n || *n == 0) return Refused(Invalid(c, optarg, "a whole number from 1"));
        q.parameters.rhyme = *n;
        // Makes --rhyme=2 enough on its own. A rule already typed is kept, and one typed later
        // replaces this relation; Clash then compares the outcome with RHYME.
        if (!given.rule) q.relation = lexicon::Relation::RHYME;
        given.rhyme = true;
        break;
      }
      case CONTRAST:
        given.contrast = true;
        // Only the text is kept for now, because its reading depends on --ipa, which may still
        // follow.
        given.contrast_text = optarg;
        break;
      case 'a':
        options.all_words = true;
        break;
      case 't':
        q.report = Report::TABLE;
        given.table = true;
        break;
      case 'c':
        q.report = Report::COUNT;
        given.count = true;
        break;
      case 'u': {
        const auto unit = Named<Unit>(
            optarg,
            {{"word", Unit::WORD}, {"pronunciation", Unit::PRONUNCIATION}, {"entry", Unit::ENTRY}});
        if (!unit) return Refused(Invalid(c, optarg, "word, pronunciation, entry"));
        q.unit = *unit;
        given.unit = true;
        break;
      }
      case SYLLABLES: {
        const auto range = Syllables(optarg);
        if (!range) return Refused(Invalid(c, optarg, "N, N-M, N- or -M"));
        q.syllables = range;
        given.filters = true;
        break;
      }
      case CLASS: {
        auto classes = Classes(optarg);
        if (!classes) return Refused(Invalid(c, optarg, "two-letter codes such as NM,VB"));
        // A second --class replaces the first list and is not added to it.
        q.classes = std::move(*classes);
        given.filters = true;
        break;
      }
      case MIN_FREQ: {
        const auto f = Frequency(optarg);
        if (!f) return Refused(Invalid(c, optarg, "a number of occurrences per million"));
        q.min_frequency = f;
        given.filters = true;
        break;
      }
      case WHERE:
        // The pattern is taken unchecked. AnswerWords compiles it once the dictionary is loaded
        // and refuses an invalid one there.
        q.where = optarg;
        given.filters = true;
        break;
      case SORT: {
        const auto order = Named<Order>(optarg, {{"dictionary", Order::DICTIONARY},
                                                 {"frequency", Order::FREQUENCY},
                                                 {"alpha", Order::ALPHA}});
        if (!order) return Refused(Invalid(c, optarg, "dictionary, frequency, alpha"));
        q.order = *order;
        given.sort = true;
        break;
      }
      case LIMIT: {
        const auto n = Number(optarg, NUMBER_MAX);
        // Unlike --onset and --rhyme, a limit of 0 is accepted.
        if (!n) return Refused(Invalid(c, optarg, "a whole number"));
        q.limit = n;
        given.limit = true;
        break;
      }
      case 'i':
        q.ignore_case = true;
        break;
      case IPA:
        q.ipa = true;
        break;
      case 'p':
        q.phonemes = true;
        given.phonemes = true;
        break;
      case 'l':
        q.long_rows = true;
        given.long_rows = true;
        break;
      case HEADER:
        q.header = true;
        break;
      case 'd':
        options.dictionary = optarg;
        break;
      case ENCODING: {
        const auto encoding = DictionaryEncodingNamed(optarg);
        if (!encoding) return Refused(Invalid(c, optarg, "auto, utf-8, cp437"));
        options.encoding = *encoding;
        break;
      }
      case 'v':
        options.verbose = true;
        break;
      case SERVE:
        serving = true;
        // An optional argument is read only when joined by '=': --serve=8080 fills optarg, while
        // in "--serve 8080" the number becomes a WORD, which is refused further down. The value
        // itself is not checked here.
        options.serve_at = optarg != nullptr ? std::optional<std::string>(optarg) : std::nullopt;
        break;
      case 'h':
        // Help and version return at once: a mistake later on the line goes unreported, but one
        // before it has already been refused.
        options.action = Action::SHOW_HELP;
        return options;
      case 'V':
        options.action = Action::SHOW_VERSION;
        return options;
      case ':':
        // Only an option at the very end lacks its argument, so the last argument read
        // is that option.
        if (std::string_view(argv[optind - 1]).starts_with("--")) {
          // The name comes from the option's value, so an abbreviation such as --ru is reported in
          // full as '--rule'.
          return Refused("option " + Quoted(LongName(optopt)) + " requires an argument");
        }
        // A short option can end a cluster: "-cr" as the last argument reports 'r'.
        return Refused("option requires an argument -- " + Quoted(std::string(1, optopt)));
      default:
        // getopt_long sets optopt to 0 for an unknown long option, and to the option's
        // value for a long option given an argument it does not take.
        if (optopt == 0) return Refused("unrecognized option " + Quoted(argv[optind - 1]));
        // For --all=3, optopt is 'a', a known option, so the message is that '--all' doesn't allow
        // an argument. For -z it is 'z', which is unknown, and the last message applies.
        if (IsOption(optopt)) {
          return Refused("option " + Quoted(LongName(optopt)) + " doesn't allow an argument");
        }
        return Refused("invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt))));
    }
  }
  // After every option, so that --ipa reads the contrast wherever it stands.
  if (given.contrast) {
    // An empty result means the text was refused. Passing over that would leave the query without
    // its contrast and so answer another question.
    q.contrast = ContrastOf(given.contrast_text, q.ipa);
    if (!q.contrast) {
      return Refused(Invalid(CONTRAST, given.contrast_text, "two different phonemes, A:B"));
    }
  }
  // The scan has moved the words to the end of argv, so they run from optind on, in the order
  // typed.
  for (int i = optind; i < argc; ++i) options.words.emplace_back(argv[i]);
  if (serving) {
    // The page asks its own queries, each with the options' names as its parameters.
    if (given.answering || given.filters || given.contrast || options.all_words) {
      return Refused("--serve takes no option of the command-line mode (the page asks them)");
    }
    if (!options.words.empty()) {
      // The hint about --serve=PORT answers the likely slip of typing the port as a separate word.
      return Refused("--serve takes no WORD, but was given " + Quoted(options.words.front()) +
                     " (a port goes as --serve=PORT)");
    }
    // Clash can be skipped on this path: every option it looks at sets answering, which was
    // refused just above.
    options.action = Action::SERVE;
    return options;
  }
  if (const auto clash = Clash(options, given)) return Refused(*clash);
  // With no WORD, a filter or a contrast asks about the whole dictionary.
  const bool whole = options.words.empty() && !options.all_words &&
                     (given.contrast || (given.filters && !given.rule && !given.table));
  // A filter alone is enough: --syllables=3 lists the dictionary's words of three syllables. With
  // --rule or --table a filter only narrows the answers for given words, so --rule=rhyme
  // --syllables=3 without a WORD ends in the refusal below.
  if (whole) q.whole_lexicon = true;
  if (!options.words.empty() || options.all_words || whole) {
    options.action = Action::ANSWER_WORDS;
  } else if (given.answering) {
    // Reached when the options ask for an answer but name nothing to answer, as with -p alone.
    return Refused("missing WORD (use - to read words from standard input)");
  }
  // With no WORD and at most -d or --encoding given, the action is still the one CommandOptions
  // starts with.
  return options;
}

}  // namespace command_line
