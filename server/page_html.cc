/*
 * Draws the whole page for one query by writing three pieces of HTML and putting them in place of
 * markers in the template. PageHtml has Form write the search form with the query's values filled
 * in, Result the section that suits the kind of answer, and adds a line about the dictionary. All
 * three write through Markup, where the argument's type decides whether it is escaped. Links to
 * other words and rules are made from the query's own parameters, so the filters that still apply
 * are carried along.
 */
#include "server/page_html.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "server/html_text.h"

namespace server {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Appends the markup pieces and escaped texts given, in turn: a piece of markup is a
// const char*, a text to escape a std::string or std::string_view.
class Markup {
 public:
  explicit Markup(std::string& out) : out_(out) {}
  // A string literal picks this overload and goes in unescaped, so text from the query or the
  // dictionary must not be passed as a const char*.
  Markup& operator<<(const char* markup) {
    out_ += markup;
    return *this;
  }
  Markup& operator<<(std::string_view text) {
    AppendHtml(out_, text);
    return *this;
  }
  Markup& operator<<(const std::string& text) { return *this << std::string_view(text); }

 private:
  // Not owned: the string must outlive the Markup.
  std::string& out_;
};

std::string Number(double value) {
  char text[32];
  // Whole values print without decimals, others with three significant digits: 12.0 gives 12,
  // 3.14159 gives 3.14.
  std::snprintf(text, sizeof text, value == static_cast<long long>(value) ? "%.0f" : "%.3g", value);
  return text;
}

// A link that searches parameters (the page's script follows it in place).
void Link(Markup& m, const Parameters& parameters, std::string_view text) {
  // Kept as a std::string so that it takes the escaping overload in both attributes.
  const std::string query = QueryString(parameters);
  m << "<a href=\"/?" << query << "\" data-query=\"" << query << "\">" << text << "</a>";
}

void Form(Markup& m, const LexiconQueries& lexicon, const Query& query) {
  // The query's values by parameter name. QueryParameters leaves out what was not given, so a
  // missing name means the field starts empty or at its default.
  std::map<std::string, std::string> given;
  for (const auto& [name, value] : QueryParameters(query)) given[name] = value;
  m << "<div class=\"field word\"><label for=\"word\">Word</label>"
       "<input id=\"word\" name=\"word\" type=\"search\" value=\""
    << query.word()
    << "\" autocomplete=\"off\" autocapitalize=\"none\" spellcheck=\"false\" lang=\"fr\""
       " autofocus required></div>\n";
  m << "<div class=\"field\"><label for=\"rule\">Rule</label><select id=\"rule\" name=\"rule\">";
  // The selected rule is found by address below, which needs RuleOf to return an element of
  // Rules() itself, not an equal copy.
  const RuleInfo& asked = RuleOf(query.asked);
  for (const RuleInfo& rule : Rules()) {
    m << "<option value=\"" << rule.name << "\"" << (&rule == &asked ? " selected" : "")
      << " title=\"" << rule.description << "\">" << rule.title << "</option>";
  }
  m << "</select></div>\n";
  m << "<button type=\"submit\">Search</button>\n";
  const std::vector<FilterInfo> filters = Filters(lexicon);
  bool any = false;
  // The filters are folded away unless one of them is in use, so that a filter narrowing the
  // results is in view.
  for (const FilterInfo& f : filters) any = any || given.count(std::string(f.name)) > 0;
  m << "<details class=\"filters\"" << (any ? " open" : "") << "><summary>Filters</summary>"
    << "<div class=\"fields\">";
  for (const FilterInfo& f : filters) {
    const std::string name(f.name);
    const std::string value = given.count(name) ? given[name] : std::string();
    if (f.kind == "choice") {
      if (f.choices.size() < 2) continue;  // nothing to choose
      m << "<div class=\"field\"><label for=\"f-" << f.name << "\">" << f.title << "</label>"
        << "<select id=\"f-" << f.name << "\" name=\"" << f.name << "\">";
      // With no value given no option is marked and the browser shows the first, so the default
      // has to come first in choices.
      for (const std::string_view choice : f.choices) {
        m << "<option" << (choice == value ? " selected" : "") << ">" << choice << "</option>";
      }
      m << "</select></div>";
      continue;
    }
    // An unticked box is not sent at all, and ReadQuery drops a flag set to 0, so any value here
    // means ticked.
    if (f.kind == "flag") {
      m << "<div class=\"field flag\"><input id=\"f-" << f.name << "\" name=\"" << f.name
        << "\" type=\"checkbox\" value=\"1\"" << (value.empty() ? "" : " checked")
        << " aria-describedby=\"f-" << f.name << "-about\"><label for=\"f-" << f.name << "\">"
        << f.title << "</label><small id=\"f-" << f.name << "-about\">" << f.description
        << "</small></div>";
      continue;
    }
    m << "<div class=\"field\"><label for=\"f-" << f.name << "\">" << f.title << "</label>"
      << "<input id=\"f-" << f.name << "\" name=\"" << f.name << "\" value=\"" << value << "\""
      << (f.kind == "number"  ? " type=\"number\" min=\"0\" step=\"any\""
          : f.kind == "range" ? " inputmode=\"numeric\""
                              : "")
      << " aria-describedby=\"f-" << f.name << "-about\"><small id=\"f-" << f.name << "-about\">"
      << f.description << "</small></div>";
  }
  m << "</div></details>\n";
}

void Listing(Markup& m, const LexiconQueries& lexicon, const Query& query,
             const PageResult& result) {
  const Parameters base = QueryParameters(query);
  const WordAnswer& answer = result.answer;
  m << "<h2>" << (query.word().empty() ? "The dictionary" : query.word())
    << " <span class=\"phonemes\">";
  // Several pronunciations are joined in one line, as in /a/ or /b/.
  for (std::size_t i = 0; i < answer.readings.size(); ++i) {
    m << (i == 0 ? "/" : " or /") << answer.readings[i].phonemes << "/";
  }
  m << "</span></h2>\n";
  std::string title(query.word().empty() ? "words" : RuleOf(query.asked).title);
  // tolower is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : title) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // One match takes the singular by losing the final s: 1 rhyme, but 2 rhymes.
  if (answer.total == 1 && title.ends_with('s')) title.pop_back();
  // ReadQuery asks for one match more than RESULT_LIMIT, so a total above the limit means the
  // search was cut there and the true number is unknown; the limit is then shown with "over"
  // before it.
  m << "<p class=\"summary\">" << (answer.total > RESULT_LIMIT ? "over " : "")
    << std::to_string(std::min(answer.total, RESULT_LIMIT)) << " " << title;
  // The query's own limit can list fewer than were found: 30 matches with a limit of 10 add "the
  // first 10 are listed".
  if (answer.matches.size() < answer.total) {
    m << "; the first " << std::to_string(answer.matches.size()) << " are listed";
  }
  m << "</p>\n<dl class=\"measures\">";
  for (const Measure& measure : result.measures) {
    // Both are in the heading already.
    if (measure.name == "written" || measure.name == "phonemes") continue;
    // A dictionary without frequencies or classes has no value for their measures.
    const bool columns = lexicon.has_frequencies() || lexicon.has_classes();
    // A dictionary with either column keeps its empty measures, shown as a dash; one with neither
    // drops them.
    if (std::holds_alternative<std::monostate>(measure.value) && !columns) continue;
    m << "<div data-measure=\"" << measure.name << "\"><dt>" << measure.title << "</dt><dd>";
    std::string shown = "–";
    if (const auto* text = std::get_if<std::string>(&measure.value)) shown = *text;
    if (const auto* count = std::get_if<std::int64_t>(&measure.value))
      shown = std::to_string(*count);
    if (const auto* number = std::get_if<double>(&measure.value)) shown = Number(*number);
    const RuleInfo* rule = nullptr;
    // Finds the rule whose matches this measure counts. Should several name the same measure, the
    // last one is taken.
    for (const RuleInfo& r : Rules()) rule = r.measure == measure.name ? &r : rule;
    if (rule != nullptr) {
      // The count leads to the list behind it: same word, with the rule changed and the options
      // that do not fit it dropped.
      Link(m, QueryParameters(query, std::nullopt, rule->name), shown);
    } else {
      m << shown;
    }
    m << "</dd></div>";
  }
  m << "</dl>\n<p class=\"actions\"><a class=\"download\" href=\"/api/matches.tsv?"
    << QueryString(base) << "\" download>Download the list (TSV)</a></p>\n";
  // The summary, measures and download link stand even when nothing matched; the table does not.
  if (answer.matches.empty()) return;
  m << "<table class=\"matches\"><thead><tr><th scope=\"col\">Word</th>"
       "<th scope=\"col\">Phonemes</th>";
  // The rows below test the same two conditions in the same order, which keeps the cells under
  // their headings.
  if (lexicon.has_classes()) m << "<th scope=\"col\">Class</th>";
  if (lexicon.has_frequencies()) m << "<th scope=\"col\">Per million</th>";
  m << "</tr></thead>\n<tbody>\n";
  for (const Reading& match : answer.matches) {
    m << "<tr><td>";
    Link(m, QueryParameters(query, match.written), match.written);
    // Without a word to start from, a match can be two words, and each gets a link of its own.
    if (match.pair) {
      m << " – ";
      Link(m, QueryParameters(query, *match.pair), *match.pair);
    }
    m << "</td><td>" << match.phonemes << "</td>";
    if (lexicon.has_classes()) m << "<td>" << match.word_class.value_or("–") << "</td>";
    if (lexicon.has_frequencies()) {
      m << "<td class=\"number\">" << (match.frequency ? Number(*match.frequency) : "–") << "</td>";
    }
    m << "</tr>\n";
  }
  m << "</tbody></table>\n";
}

void Result(Markup& m, const LexiconQueries& lexicon, const Query& query,
            const PageResult& result) {
  // NOTHING writes no text, but the marker in the template is still replaced, by an empty string.
  switch (result.kind) {
    case PageResult::Kind::NOTHING:
      return;
    case PageResult::Kind::ERROR:
      m << "<p class=\"message error\">" << result.message << "</p>\n";
      return;
    case PageResult::Kind::NOT_FOUND: {
      m << "<h2>" << query.word() << "</h2>\n<p class=\"message\">" << result.message << "</p>\n";
      if (result.suggestions.empty()) return;
      m << "<p>Did you mean:</p>\n<ul class=\"suggestions\">";
      for (const std::string& word : result.suggestions) {
        m << "<li>";
        // A suggestion replaces the word and keeps the rule and filters, so following it repeats
        // the search as it was asked.
        Link(m, QueryParameters(query, word), word);
        m << "</li>";
      }
      m << "</ul>\n";
      return;
    }
    case PageResult::Kind::LISTING:
      Listing(m, lexicon, query, result);
      return;
  }
}

// Replaces the marker <!--voxibar:NAME--> in page with text.
void Fill(std::string& page, std::string_view name, const std::string& text) {
  const std::string marker = "<!--voxibar:" + std::string(name) + "-->";
  // Replaces the first marker of that name; a template without it is left as it is. The search
  // starts at the top of the page and covers text inserted by earlier calls, so that text must not
  // contain a marker itself.
  const std::size_t at = page.find(marker);
  if (at != std::string::npos) page.replace(at, marker.size(), text);
}

}  // namespace

std::string PageHtml(const LexiconQueries& lexicon, const Query& query, const PageResult& result) {
  std::string form, section, footer;
  Markup f(form);
  Form(f, lexicon, query);
  Markup s(section);
  Result(s, lexicon, query, result);
  Markup d(footer);
  d << "Dictionary: " << lexicon.name() << ", " << std::to_string(lexicon.entries())
    << " entries. Served by voxibar on this computer; nothing leaves it.";
  // The template is a constant view, so each page is filled in on its own copy.
  std::string page(PAGE_TEMPLATE);
  Fill(page, "form", form);
  Fill(page, "result", section);
  Fill(page, "dictionary", footer);
  return page;
}

}  // namespace server
