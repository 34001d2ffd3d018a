/*
 * Reads the command words into a CommandLine: each option is tried against the handlers for its
 * form, and what is no option becomes a name. The handlers share a Parse, which carries the line
 * being filled and the position in the words, and they report trouble through fail, which keeps
 * only the first problem. Rules that join several options, such as a mode and its names or a
 * dialect and the house style, are checked only after the last word, so the order of the options
 * does not matter to them. applyEditorSetting sends a single setting through the same handlers and
 * lays the result over an existing line.
 */
#include "app/settings/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "app/settings/near_words.h"
#include "app/settings/project_settings.h"
#include "app/settings/style.h"
#include "format/characters.h"

namespace zarvel::app {
namespace {

// A lone "-" is too short to be an option and so becomes a name, the one for standard input. A
// lone "--" would pass, so parseCommandLine tests for it first.
bool isOption(std::string_view word) {
  return word.size() > 1 && word.front() == '-';
}

// The state of one pass over the words. It holds references, so the line and the words must
// outlive it. An option that takes the following word as its value moves `at` forward itself.
struct Parse {
  CommandLine& line;
  const std::vector<std::string>& words;
  size_t at = 0;
  const ModeRow* lookOnly = nullptr;  ///< the mode given that formats nothing
};

// Keeps the first problem and drops later ones, so the order of the checks decides what the user
// reads. An empty problem changes nothing, which lets a caller pass on the result of a check
// without testing it.
void fail(Parse& parse, std::string problem) {
  if (parse.line.error.empty()) parse.line.error = std::move(problem);
}

// Reads the whole text as a decimal number from low to high, both included. `out` is written only
// on success. "3x" is refused because reading stops before the end of the text, and a number too
// large for int64_t because from_chars reports an error.
bool numberIn(std::string_view text, int64_t low, int64_t high, int64_t& out) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// A mode given: at most one of those that format; one that formats nothing is taken once all
// the words are read.
void chooseMode(Parse& parse, const ModeRow& row, std::string_view word) {
  CommandLine& line = parse.line;
  if (!row.formats) {
    parse.lookOnly = &row;
    return;
  }
  // The same mode given twice is no conflict; only a different one is.
  if (line.mode != Mode::Classic && line.mode != row.mode) {
    fail(parse, "only one of " + formattingModeNames(" and ") + " can be given, not also " +
                    std::string(word));
  }
  line.mode = row.mode;
}

void parseJobs(Parse& parse, std::string_view value, std::string_view word) {
  // The number goes straight into the line's jobs, which stay as they were when it is refused. The
  // upper limit, 1 << 20, is 1048576.
  if (!numberIn(value, 1, 1 << 20, parse.line.jobs)) {
    fail(parse, "bad number of jobs in '" + std::string(word) + "' (it must be 1 or more)");
  }
}

void parseIndent(Parse& parse, std::string_view value, std::string_view word) {
  int64_t width = 0;
  if (!numberIn(value, 0, 8, width)) {
    fail(parse, "bad indent in '" + std::string(word) + "' (it must be 0 to 8)");
    return;
  }
  // The range check above makes the value fit in the narrower type.
  parse.line.settings.indentWidth = static_cast<uint8_t>(width);
}

void parseLineEnds(Parse& parse, std::string_view value, std::string_view word) {
  constexpr std::array<std::pair<std::string_view, LineEnds>, 3> kEnds = {
      {{"crlf", LineEnds::Crlf}, {"lf", LineEnds::Lf}, {"keep", LineEnds::Keep}}};
  for (const auto& [text, ends] : kEnds) {
    if (value == text) {
      parse.line.settings.lineEnds = ends;
      return;
    }
  }
  fail(parse, "bad line ends in '" + std::string(word) + "' (crlf, lf or keep)");
}

void parseDialect(Parse& parse, std::string_view value, std::string_view word) {
  if (value == "classic") {
    parse.line.settings.dialect = format::Dialect::Classic;
  } else if (value == "modern") {
    parse.line.settings.dialect = format::Dialect::Modern;
  } else {
    fail(parse, "bad dialect in '" + std::string(word) + "' (classic or modern)");
  }
}

// Keeps the first house-style word as typed, so that dialectProblem can name it once the mode and
// the dialect are known.
void noteStyle(Parse& parse, std::string_view word) {
  if (parse.line.styleWord.empty()) parse.line.styleWord = word;
}

// A house-style setting: --case-labels=aligned and the like.
bool parseStyleSetting(Parse& parse, std::string_view name, std::string_view value,
                       std::string_view word) {
  for (size_t setting = 0; setting < kSettingCount; ++setting) {
    // Cutting off two characters relies on the name starting with "--", as the names handed on by
    // parseLong do; substr would throw on a shorter text.
    if (name.substr(2) != optionName(setting)) continue;
    noteStyle(parse, word);
    std::optional<uint8_t> taken = valueOfWord(setting, value);
    if (taken) {
      parse.line.settings.style[setting] = taken;
    } else {
      fail(parse, "bad value in '" + std::string(word) + "' (" + valueWords(setting) + ")");
    }
    // True even after a bad value: the option was recognised, and false would make parseValued go
    // on looking for it under other names.
    return true;
  }
  return false;
}

void parseStyle(Parse& parse, std::string_view value, std::string_view word) {
  noteStyle(parse, word);
  if (value == "infer" || value == "fixed") {
    // "fixed" stores false and does not leave the setting unset, so in overlay it can replace an
    // earlier "infer".
    parse.line.settings.infer = value == "infer";
  } else {
    fail(parse, "bad value in '" + std::string(word) + "' (infer or fixed)");
  }
}

void parseTabWidth(Parse& parse, std::string_view value, std::string_view word) {
  int64_t width = 0;
  noteStyle(parse, word);
  if (!numberIn(value, 1, 16, width)) {
    fail(parse, "bad tab width in '" + std::string(word) + "' (it must be 1 to 16)");
    return;
  }
  parse.line.settings.tabWidth = static_cast<uint8_t>(width);
}

// The counterpart of noteStyle for the project's commands and include folders, which have a rule
// of their own in dialectProblem.
void noteProject(Parse& parse, std::string_view word) {
  if (parse.line.projectWord.empty()) parse.line.projectWord = word;
}

void parseIncludeDir(Parse& parse, std::string_view value, std::string_view word) {
  noteProject(parse, word);
  if (value.empty() || value.find('\0') != std::string_view::npos) {
    fail(parse, "bad folder in '" + std::string(word) + "'");
    return;
  }
  // Stays unset until a first folder is given, so "no folder given" can be told from a list.
  // Repeated options append, which keeps the folders in the order typed.
  std::optional<std::vector<std::string>>& dirs = parse.line.settings.includeDirs;
  if (!dirs) dirs.emplace();
  dirs->emplace_back(value);
}

void parseVerbatim(Parse& parse, std::string_view value, std::string_view word) {
  noteProject(parse, word);
  // Parsed into a fresh object, so a bad value leaves the settings untouched. A later option
  // replaces the whole list of an earlier one and does not add to it.
  format::ProjectCommands commands;
  if (!parseVerbatimCommands(value, commands)) {
    fail(parse, "bad verbatim commands in '" + std::string(word) + "' (WORD,...)");
    return;
  }
  parse.line.settings.verbatim = std::move(commands.verbatim);
}

void parseBlocks(Parse& parse, std::string_view value, std::string_view word) {
  noteProject(parse, word);
  format::ProjectCommands commands;
  std::vector<std::string> twice;
  if (!parseBlockCommands(value, commands, &twice)) {
    fail(parse, "bad block commands in '" + std::string(word) +
                    "' (OPEN:CLOSE,..., each one or two words)");
    return;
  }
  // A repeated opener is only worth a note: the value as a whole is still taken, and runProgram
  // prints the notes before it starts the work.
  for (const std::string& opener : twice) {
    parse.line.notes.push_back("zarvel: opener '" + opener + "' named twice in '" +
                               std::string(word) + "'; the first is used\n");
  }
  parse.line.settings.blocks = std::move(commands.blocks);
}

void parseFindingsFormat(Parse& parse, std::string_view value, std::string_view word) {
  constexpr std::array<std::pair<std::string_view, FindingsFormat>, 3> kFormats = {
      {{"gnu", FindingsFormat::Gnu},
       {"github", FindingsFormat::Github},
       {"sarif", FindingsFormat::Sarif}}};
  for (const auto& [text, format] : kFormats) {
    if (value == text) {
      parse.line.findingsFormat = format;
      return;
    }
  }
  fail(parse, "bad findings format in '" + std::string(word) + "' (gnu, github or sarif)");
}

void parseLines(Parse& parse, std::string_view value, std::string_view word) {
  // Half of the largest value, so that adding two bounds, or one to a bound, cannot overflow.
  constexpr int64_t kMost = INT64_MAX / 2;
  size_t colon = value.find(':');
  LineRange range;
  // The order of the tests matters: the first number must be read before it serves as the lower
  // limit of the second. "5:5" is one line, while "10:5" is refused because 5 is below 10.
  if (colon == std::string_view::npos || !numberIn(value.substr(0, colon), 1, kMost, range.first) ||
      !numberIn(value.substr(colon + 1), range.first, kMost, range.last)) {
    fail(parse, "bad lines in '" + std::string(word) + "' (FIRST:LAST, 1 <= FIRST <= LAST)");
    return;
  }
  parse.line.lineRanges.push_back(range);
}

// True when the word can end a file's name: letters, digits, '_' and '-', with dots between
// them ("tar.gz").
bool isExtension(std::string_view word) {
  if (word.empty() || word.front() == '.' || word.back() == '.') return false;
  for (char c : word) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '.') return false;
  }
  // The loop lets dots through, so two in a row have to be caught here; dots at either end were
  // refused at the start.
  return word.find("..") == std::string_view::npos;
}

// --extensions=prg,hb: the first one given replaces the default set, later ones add to it.
void parseExtensions(Parse& parse, std::string_view value, std::string_view word) {
  CommandLine& line = parse.line;
  if (!line.extensionsGiven) line.extensions.clear();
  line.extensionsGiven = true;
  while (true) {
    // Without a comma, find gives npos, which min turns into the size, marking the last item.
    // "prg,hb" gives "prg" with the comma at 3, then "hb" with comma and size both 2, and ends.
    // "prg," leaves an empty last item, which isExtension refuses.
    size_t comma = std::min(value.find(','), value.size());
    std::string extension(value.substr(0, comma));
    if (!isExtension(extension)) {
      fail(parse, "bad extensions in '" + std::string(word) + "' (EXT,..., as prg,hb)");
      return;
    }
    // Lowered before the search for duplicates, so "PRG,prg" adds one entry.
    for (char& c : extension)
      c = format::lowerCase(c);
    if (std::find(line.extensions.begin(), line.extensions.end(), extension) ==
        line.extensions.end()) {
      line.extensions.push_back(std::move(extension));
    }
    if (comma == value.size()) return;
    value.remove_prefix(comma + 1);
  }
}

// A long option with a value: --name=value, the option `name` given by the command word `word`.
bool parseValued(Parse& parse, std::string_view name, std::string_view value,
                 std::string_view word) {
  if (parseStyleSetting(parse, name, value, word)) return true;
  // A name tested from here on must also stand in kValued: parseLong looks there to tell a missing
  // value from an unknown option, and unknownOption to make its suggestions.
  if (name == "--style") {
    parseStyle(parse, value, word);
  } else if (name == "--tab-width") {
    parseTabWidth(parse, value, word);
  } else if (name == "--indent") {
    parseIndent(parse, value, word);
  } else if (name == "--line-ends") {
    parseLineEnds(parse, value, word);
  } else if (name == "--dialect") {
    parseDialect(parse, value, word);
  } else if (name == "--jobs") {
    parseJobs(parse, value, word);
  } else if (name == "--verbatim-commands") {
    parseVerbatim(parse, value, word);
  } else if (name == "--block-commands") {
    parseBlocks(parse, value, word);
  } else if (name == "--include-dir") {
    parseIncludeDir(parse, value, word);
  } else if (name == "--findings-format") {
    parseFindingsFormat(parse, value, word);
  } else if (name == "--lines") {
    parseLines(parse, value, word);
  } else if (name == "--exclude") {
    ExcludePattern pattern;
    if (!readExclude(value, pattern)) fail(parse, "bad pattern in '" + std::string(word) + "'");
    parse.line.excludes.push_back(std::move(pattern));
  } else if (name == "--extensions") {
    parseExtensions(parse, value, word);
  } else if (name == "--stdin-name") {
    if (value.empty() || value.find('\n') != std::string_view::npos) {
      fail(parse, "bad name in '" + std::string(word) + "'");
    }
    parse.line.stdinName = value;
  } else {
    return false;
  }
  return true;
}

// A flag or a mode: an option without a value.
bool parseFlag(Parse& parse, std::string_view word) {
  CommandLine& line = parse.line;
  // The mode table is asked first, so a flag listed there would win over the same word below. The
  // long flags below must also stand in kFlags to be suggested for a misspelt word.
  if (const ModeRow* row = modeByFlag(word)) {
    chooseMode(parse, *row, word);
  } else if (word == "--no-indent") {
    line.settings.indentOutput = false;
  } else if (word == "--remove-comments") {
    line.settings.removeComments = true;
  } else if (word == "-q" || word == "--quiet") {
    line.quiet = true;
  } else if (word == "--force") {
    line.force = true;
  } else if (word == "--force-exclude") {
    line.forceExclude = true;
  } else if (word == "-h" || word == "--help") {
    line.help = true;
  } else if (word == "-V" || word == "--version") {
    line.version = true;
  } else if (word == "--lsp") {
    line.server = true;
  } else {
    return false;
  }
  return true;
}

// Takes "-j4" as well as "-j 4". In the second form it steps over the number, which
// parseCommandLine would otherwise read as a name. False means only that the word is not this
// option; a bad or missing number is a problem reported with true.
bool parseShortJobs(Parse& parse, std::string_view word) {
  if (!word.starts_with("-j")) return false;
  if (word.size() > 2) {
    parseJobs(parse, word.substr(2), word);
  } else if (parse.at + 1 < parse.words.size()) {
    ++parse.at;
    parseJobs(parse, parse.words[parse.at], "-j " + parse.words[parse.at]);
  } else {
    fail(parse, "option '-j' needs a number");
  }
  return true;
}

// Works like parseShortJobs. The following word is taken whatever it looks like, so "-I -q" names
// a folder "-q" and does not set quiet.
bool parseShortInclude(Parse& parse, std::string_view word) {
  if (!word.starts_with("-I")) return false;
  if (word.size() > 2) {
    parseIncludeDir(parse, word.substr(2), word);
  } else if (parse.at + 1 < parse.words.size()) {
    ++parse.at;
    parseIncludeDir(parse, parse.words[parse.at], "-I " + parse.words[parse.at]);
  } else {
    fail(parse, "option '-I' needs a folder");
  }
  return true;
}

// The long options that take a value, but the house-style settings.
constexpr std::array<std::string_view, 14> kValued = {
    "--indent",         "--line-ends",   "--dialect",         "--jobs",
    "--stdin-name",     "--style",       "--tab-width",       "--verbatim-commands",
    "--block-commands", "--include-dir", "--findings-format", "--exclude",
    "--lines",          "--extensions"};

// The long options that take none, but the modes.
constexpr std::array<std::string_view, 8> kFlags = {"--lsp",   "--no-indent", "--remove-comments",
                                                    "--quiet", "--force",     "--force-exclude",
                                                    "--help",  "--version"};

bool settingOption(std::string_view name) {
  for (size_t i = 0; i < kSettingCount; ++i) {
    // The test for "--" comes first because substr(2) throws on a text of fewer than two
    // characters.
    if (name.starts_with("--") && name.substr(2) == optionName(i)) {
      return true;
    }
  }
  return false;
}

bool needsValue(std::string_view word) {
  return std::find(kValued.begin(), kValued.end(), word) != kValued.end() || settingOption(word);
}

// An unknown option: with the one long option near its name, if any, and its value where that
// option takes one.
std::string unknownOption(std::string_view word) {
  std::string problem = "unknown option '" + std::string(word) + "'";
  if (!word.starts_with("--")) return problem;
  std::vector<std::string> settings;
  for (size_t i = 0; i < kSettingCount; ++i)
    settings.push_back("--" + std::string(optionName(i)));
  // Holds views, some of them into `settings`, so that vector must be complete before they are
  // taken: growing it later could move its strings and leave the views dangling.
  std::vector<std::string_view> known;
  for (const ModeRow& row : kModes)
    known.push_back(row.flag);
  known.insert(known.end(), kFlags.begin(), kFlags.end());
  known.insert(known.end(), kValued.begin(), kValued.end());
  known.insert(known.end(), settings.begin(), settings.end());
  // Only the part before '=' is compared. If "--indnt=4" is found near "--indent", the suggestion
  // is "--indent=4"; for a flag that takes no value, the "=4" is left out.
  size_t equals = std::min(word.find('='), word.size());
  std::string_view near = nearWord(word.substr(0, equals), known);
  if (near.empty()) return problem;
  std::string suggestion(near);
  if (needsValue(near)) suggestion += word.substr(equals);
  return problem + "; did you mean '" + suggestion + "'?";
}

// A long option, `name` with its "--", with the value behind its '=' where it has one; `word`
// is the command word that gives it.
void parseLong(Parse& parse, std::string_view name, std::optional<std::string_view> value,
               std::string_view word) {
  // Whether there is a '=' decides the handler, not whether the value is empty: "--indent="
  // reaches parseIndent with an empty text and is refused there, while "--quiet=1" is looked for
  // among the valued options and ends as unknown.
  if (value ? parseValued(parse, name, *value, word) : parseFlag(parse, name)) return;
  if (!value && needsValue(name)) {
    fail(parse,
         "option '" + std::string(name) + "' needs a value: " + std::string(name) + "=VALUE");
    return;
  }
  fail(parse, unknownOption(word));
}

void parseOption(Parse& parse, std::string_view word) {
  if (word.starts_with("--")) {
    // The first '=' splits the word, so the value itself may hold more of them.
    size_t equals = word.find('=');
    if (equals == std::string_view::npos) return parseLong(parse, word, std::nullopt, word);
    return parseLong(parse, word.substr(0, equals), word.substr(equals + 1), word);
  }
  if (parseFlag(parse, word) || parseShortJobs(parse, word) || parseShortInclude(parse, word))
    return;
  fail(parse, unknownOption(word));
}

// Checks the rules that join the mode, the names and the options. It needs the final mode, so it
// runs after the words are read and after a mode that formats nothing is settled. As fail keeps
// the first problem, the order of the checks is the order of their importance to the user.
void checkNames(CommandLine& line, Parse& parse) {
  bool standardInput = false;
  for (const std::string& name : line.names) {
    if (name == kStandardInput) standardInput = true;
  }
  // The server's own refusal first: -i without names is a mode it does not take either.
  if (line.server && (line.mode != Mode::Classic || !line.names.empty())) {
    fail(parse, "--lsp takes neither a mode nor names");
  }
  // Null for a mode without a row in the table, so the checks below test the pointer before they
  // use it.
  const ModeRow* mode = modeRow(line.mode);
  if (mode != nullptr && !mode->namesNeeded.empty() && line.names.empty()) {
    fail(parse, std::string(modeName(*mode)) + " needs " + std::string(mode->namesNeeded));
  }
  if (line.server && (line.settings.lineEnds || line.settings.removeComments)) {
    fail(parse, "--lsp never changes line ends or leaves lines out");
  }
  if (standardInput && (mode == nullptr || !mode->readsStandardInput)) {
    fail(parse, "'-' (standard input) is read only with --stdout, --check or --diff");
  }
  bool formats = mode != nullptr && mode->formats;
  // Line ranges need a formatting mode and at most one name; only the number of names is tested
  // here, not what they stand for.
  if (!line.lineRanges.empty() && (!formats || line.names.size() > 1)) {
    fail(parse, !formats ? "--lines is taken only with " + formattingModeNames(" or ")
                         : std::string(kLinesOneFile));
  }
  // The server counts as a mode for the options that choose files, although its mode is
  // Mode::Classic.
  bool walks = line.mode != Mode::Classic || line.server;
  if (!walks && (!line.excludes.empty() || line.forceExclude)) {
    fail(parse, "--exclude and --force-exclude are taken only by the modes");
  }
  if (!walks && line.extensionsGiven) fail(parse, "--extensions is taken only by the modes");
  if (line.findingsFormat == FindingsFormat::Sarif && (mode == nullptr || !mode->writesSarif)) {
    fail(parse, "--findings-format=sarif is written only with --check");
  }
}

// The house style belongs to the modern dialect of the modes and the language server. The
// project's commands and include folders belong to the modern dialect: the run without a mode
// (`classicRun`) takes them with --dialect=modern, the modes unless the dialect given is the
// classic one. Gives the problem of the first style and project words given, or none.
std::string dialectProblem(bool classicRun, std::optional<format::Dialect> dialect,
                           std::string_view styleWord, std::string_view projectWord) {
  // An unset dialect compares unequal to Classic, so this is true only when classic was asked for
  // by name.
  bool classicGiven = dialect == format::Dialect::Classic;
  if (!styleWord.empty() && (classicRun || classicGiven)) {
    return "'" + std::string(styleWord) +
           (classicRun ? "' is taken only by the modes" : "' is not taken by the classic dialect");
  }
  if (!projectWord.empty() && (classicGiven || (classicRun && !dialect))) {
    return "'" + std::string(projectWord) + "' is not taken by the classic dialect";
  }
  return {};
}

// A value that is not set in `over` leaves the one in `under` as it was.
template <typename T>
void setFrom(std::optional<T>& under, const std::optional<T>& over) {
  if (over) under = over;
}

// Takes what `over` sets into `under`, as options given after those of `under` would: each
// value replaces the one before, and folders of headers come after those before.
void overlay(SettingLayer& under, const SettingLayer& over) {
  // Each setting is copied by name, so one added to SettingLayer needs its line here too, or
  // applyEditorSetting would accept it without effect.
  setFrom(under.dialect, over.dialect);
  setFrom(under.indentWidth, over.indentWidth);
  setFrom(under.indentOutput, over.indentOutput);
  setFrom(under.removeComments, over.removeComments);
  for (size_t setting = 0; setting < kSettingCount; ++setting)
    setFrom(under.style[setting], over.style[setting]);
  setFrom(under.tabWidth, over.tabWidth);
  setFrom(under.infer, over.infer);
  setFrom(under.verbatim, over.verbatim);
  setFrom(under.blocks, over.blocks);
  setFrom(under.lineEnds, over.lineEnds);
  if (!over.includeDirs) return;
  if (!under.includeDirs) under.includeDirs.emplace();
  under.includeDirs->insert(under.includeDirs->end(), over.includeDirs->begin(),
                            over.includeDirs->end());
}

}  // namespace

// Works in two steps: the words are read in order, then the rules between them are checked.
// Problems are not thrown but left in the line's error, so a caller must test that before using
// the rest.
CommandLine parseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  Parse parse{line, words};
  bool namesOnly = false;
  for (; parse.at < words.size(); ++parse.at) {
    const std::string& word = words[parse.at];
    // Only the first "--" is dropped; after it, words starting with '-' are names, and so is a
    // second "--".
    if (!namesOnly && word == "--") {
      namesOnly = true;
    } else if (!namesOnly && isOption(word)) {
      parseOption(parse, word);
    } else {
      line.names.push_back(word);
    }
  }
  // Settled after the loop, so a clash with a formatting mode is found whichever of the two came
  // first. With several modes that format nothing, the last one given counts.
  if (parse.lookOnly != nullptr) {
    if (line.mode != Mode::Classic) {
      fail(parse, "'" + std::string(parse.lookOnly->flag) + "' formats nothing: not with a mode");
    }
    line.mode = parse.lookOnly->mode;
  }
  checkNames(line, parse);
  // Comes after checkNames, so a problem found there is the one shown. The classic run is the one
  // with neither a mode nor the server; an empty result adds no problem.
  fail(parse, dialectProblem(line.mode == Mode::Classic && !line.server, line.settings.dialect,
                             line.styleWord, line.projectWord));
  return line;
}

// Takes one setting, named without its "--", as if it were a long option, and gives the problem or
// an empty text. The option is read into a line of its own, so `line` is unchanged when the
// setting is refused, or when `apply` is false and the setting is only tested.
std::string applyEditorSetting(CommandLine& line, std::string_view name,
                               std::optional<std::string_view> value, bool apply) {
  CommandLine option;
  // No words are needed: long options carry their value in the same word, and only the short ones
  // read the next.
  const std::vector<std::string> none;
  Parse parse{option, none};
  std::string longName = "--" + std::string(name);
  std::string word = longName;
  if (value) word += "=" + std::string(*value);
  parseLong(parse, longName, value, word);
  // The words noted earlier count too, so a new setting can clash with an old one: with
  // --case-labels=aligned already in `line`, setting the dialect to classic is refused and that
  // word is named.
  std::string_view styleWord = line.styleWord.empty() ? option.styleWord : line.styleWord;
  std::string_view projectWord = line.projectWord.empty() ? option.projectWord : line.projectWord;
  // The dialect being set now, if any, goes before the one already in force, because it would
  // replace it.
  std::optional<format::Dialect> dialect =
      option.settings.dialect ? option.settings.dialect : line.settings.dialect;
  fail(parse, dialectProblem(false, dialect, styleWord, projectWord));
  if (!option.error.empty() || !apply) return option.error;
  overlay(line.settings, option.settings);
  // The first words are kept for the next call, which checks its dialect against them.
  if (line.styleWord.empty()) line.styleWord = option.styleWord;
  if (line.projectWord.empty()) line.projectWord = option.projectWord;
  return {};
}

}  // namespace zarvel::app
