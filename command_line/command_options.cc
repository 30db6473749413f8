#include "command_line/command_options.h"

#include <getopt.h>

#include "encoding/printable.h"

#ifndef VOXIBAR_VERSION
#error "VOXIBAR_VERSION is set by the build"
#endif

namespace command_line {

const std::string_view HELP_TEXT =
    "Usage: voxibar [OPTION]... [WORD]...\n"
    "List the French words that sound like each WORD, from the phonetic dictionary.\n"
    "With no WORD, run the full-screen program (it reads ./dico.txt, or FILE of -d).\n"
    "\n"
    "Matches are printed one per line, in dictionary order, in UTF-8; with several\n"
    "WORDs, or with -, each line is WORD, a tab and the match.  A WORD of - reads\n"
    "words from standard input, one per line.\n"
    "\n"
    "  -r, --rule=RULE        the matches to list (default: sound):\n"
    "                           sound      one phoneme replaced, or one more or less\n"
    "                                      at the end; the word itself included (the\n"
    "                                      full-screen program's listing)\n"
    "                           neighbour  one phoneme replaced, inserted or deleted\n"
    "                                      anywhere; not the word nor its homophones\n"
    "                           homophone  the same phonemes; not the word itself\n"
    "                           rhyme      the same last vowel and all after it;\n"
    "                                      not the word itself\n"
    "  -p, --phonemes         add a tab and the phoneme code after each match\n"
    "  -c, --count            print only the number of matches\n"
    "  -d, --dictionary=FILE  read FILE; by default ./dico.txt, or else the\n"
    "                           installed share/voxibar/dico.txt\n"
    "      --serve[=[ADDRESS:]PORT]\n"
    "                         serve the dictionary as a page and a JSON API on\n"
    "                           ADDRESS (default 127.0.0.1) and PORT (default 8646;\n"
    "                           0: any free port) until Ctrl-C; open the address\n"
    "                           it prints in a browser\n"
    "  -h, --help             display this help and exit\n"
    "  -V, --version          output version information and exit\n"
    "\n"
    "Exit status: 0 if every WORD was found, 1 if some WORD was not (it is named on\n"
    "standard error with the closest spellings), 2 for a usage error, a dictionary\n"
    "that cannot be read or output that cannot be written.\n"
    "\n"
    "Full documentation: man voxibar\n";

const std::string_view VERSION_TEXT =
    "voxibar " VOXIBAR_VERSION
    "\n"
    "Copyright (C) 2026 VOXIBAR developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

const std::string_view TRY_HELP = "Try 'voxibar --help' for more information.\n";

namespace {

// A leading ':' makes getopt_long tell a missing argument (':') from an unknown option.
constexpr char SHORT_OPTIONS[] = ":r:pcd:hV";
// The value of the options that have no short name.
constexpr int SERVE_OPTION = 0x100;
constexpr option LONG_OPTIONS[] = {
    {"rule", required_argument, nullptr, 'r'},
    {"phonemes", no_argument, nullptr, 'p'},
    {"count", no_argument, nullptr, 'c'},
    {"dictionary", required_argument, nullptr, 'd'},
    {"serve", optional_argument, nullptr, SERVE_OPTION},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

std::string Quoted(std::string_view text) {
  std::string out = "'";
  encoding::AppendPrintable(out, text);
  return out + "'";
}

CommandOptions Refused(std::string message) {
  CommandOptions refused;
  refused.action = Action::USAGE_ERROR;
  refused.error = std::move(message);
  return refused;
}

// The long name of the option whose short name is c.
std::string LongName(int c) {
  for (const option& o : LONG_OPTIONS) {
    if (o.name != nullptr && o.val == c) return std::string("--") + o.name;
  }
  return {};
}

bool IsOption(int c) {
  return c != 0 && c != ':' &&
         std::string_view(SHORT_OPTIONS).find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

CommandOptions ReadCommandLine(int argc, char** argv) {
  CommandOptions options;
  bool answering_option = false;  // -r, -p or -c: options of the command-line mode
  bool serving = false;
  opterr = 0;
  optind = 0;  // a fresh scan, also when called again
  for (;;) {
    const int c = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'r': {
        const auto rule = lexicon::RuleNamed(optarg);
        if (!rule) {
          return Refused("invalid argument " + Quoted(optarg) +
                         " for '--rule' (valid: sound, neighbour, homophone, rhyme)");
        }
        options.rule = *rule;
        answering_option = true;
        break;
      }
      case 'p':
        options.phonemes = true;
        answering_option = true;
        break;
      case 'c':
        options.count = true;
        answering_option = true;
        break;
      case 'd':
        options.dictionary = optarg;
        break;
      case SERVE_OPTION:
        serving = true;
        options.serve_at = optarg != nullptr ? std::optional<std::string>(optarg) : std::nullopt;
        break;
      case 'h':
        options.action = Action::SHOW_HELP;
        return options;
      case 'V':
        options.action = Action::SHOW_VERSION;
        return options;
      case ':':
        // Only an option at the very end lacks its argument, so the last argument read
        // is that option.
        if (std::string_view(argv[optind - 1]).starts_with("--")) {
          return Refused("option " + Quoted(LongName(optopt)) + " requires an argument");
        }
        return Refused("option requires an argument -- " + Quoted(std::string(1, optopt)));
      default:
        // getopt_long sets optopt to 0 for an unknown long option, and to the option's
        // letter for a long option given an argument it does not take.
        if (optopt == 0) return Refused("unrecognized option " + Quoted(argv[optind - 1]));
        if (IsOption(optopt)) {
          return Refused("option " + Quoted(LongName(optopt)) + " doesn't allow an argument");
        }
        return Refused("invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt))));
    }
  }
  for (int i = optind; i < argc; ++i) options.words.emplace_back(argv[i]);
  if (serving) {
    // The page chooses the rule and shows the phonemes and counts itself.
    if (answering_option) return Refused("--serve takes no --rule, --phonemes or --count");
    if (!options.words.empty()) {
      return Refused("--serve takes no WORD, but was given " + Quoted(options.words.front()) +
                     " (a port goes as --serve=PORT)");
    }
    options.action = Action::SERVE;
  } else if (!options.words.empty()) {
    options.action = Action::ANSWER_WORDS;
  } else if (answering_option) {
    return Refused("missing WORD (use - to read words from standard input)");
  }
  return options;
}

}  // namespace command_line
